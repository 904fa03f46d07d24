/*
 * Checks the widgets' event rules on objects made in a TestEngine. The tests change widgets in two
 * ways: setters change a value directly, while WidgetDriver acts as the user does and refuses
 * widgets that cannot be used. Listeners write what they hear into a local list or count, which
 * shows when an event fired, when an unchanged value kept quiet and what a clamp made of the
 * input. The last test compares the printed tree of a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/TestEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/WidgetDriver.h"
#include "platform/ui/WidgetTreePrinter.h"

namespace platform::ui {
namespace {

class WidgetsTest : public ::testing::Test {
protected:
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        return engine->CreateObject(name, parent);
    }

    TestEngine engine;
};

TEST_F(WidgetsTest, ClicksReachListenersOnlyWhenActiveEnabledAndInteractable) {
    SceneObject& window = Make("UI_Login");
    auto& group = window.AddComponent<CanvasGroup>();
    auto& button = Make("Btn_Login", &window).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool acts;
    };
    const std::vector<Case> cases = {
        {"ready", [] {}, true},
        {"not interactable", [&] { button.interactable = false; }, false},
        {"disabled", [&] { button.SetEnabled(false); }, false},
        {"object hidden", [&] { button.GetSceneObject().SetActive(false); }, false},
        {"parent hidden", [&] { window.SetActive(false); }, false},
        {"group blocks input", [&] { group.interactable = false; }, false},
        {"group disabled",
         [&] {
             // A disabled group no longer blocks, so the click gets through although the group is
             // not interactable.
             group.interactable = false;
             group.SetEnabled(false);
         },
         true},
    };
    // The cases share one window, group and button, so each round first undoes what the earlier
    // ones changed; arrange must come after the resets.
    for (const Case& c : cases) {
        button.interactable = true;
        button.SetEnabled(true);
        button.GetSceneObject().SetActive(true);
        window.SetActive(true);
        group.interactable = true;
        group.SetEnabled(true);
        c.arrange();
        clicks = 0;
        EXPECT_EQ(WidgetDriver::Click(button), c.acts) << c.name;
        EXPECT_EQ(clicks, c.acts ? 1 : 0) << c.name;
    }
}

TEST_F(WidgetsTest, RemoveAllListenersAndRemovalWhileClicking) {
    auto& button = Make("Btn").AddComponent<Button>();
    std::vector<int> calls;
    WidgetEvent<>::Token second = 0;
    // Captures second by reference because its token exists only once the next AddListener has
    // returned.
    button.onClick.AddListener([&] {
        calls.push_back(1);
        button.onClick.RemoveListener(second);  // the running click still reaches the snapshot
    });
    second = button.onClick.AddListener([&] { calls.push_back(2); });
    WidgetDriver::Click(button);
    WidgetDriver::Click(button);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));

    button.onClick.RemoveAllListeners();
    calls.clear();
    // Click reports that the widget took the click, not that somebody listened.
    EXPECT_TRUE(WidgetDriver::Click(button));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button.onClick.ListenerCount(), 0u);
}

TEST_F(WidgetsTest, ClonedWidgetsKeepTheirStateButNotRuntimeListeners) {
    SceneObject& cell = Make("Cell");
    auto& button = cell.AddComponent<Button>();
    cell.AddComponent<Text>().text = "x";
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    SceneObject& copy = engine->Instantiate(cell);
    EXPECT_EQ(copy.GetComponent<Text>()->text, "x");
    WidgetDriver::Click(*copy.GetComponent<Button>());
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetsTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    auto& slider = Make("bgm_slider").AddComponent<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider.SetMaxValue(100);
    slider.SetValue(85);
    slider.SetValue(85);   // same value: no call
    slider.SetValue(150);  // clamped to 100
    slider.SetValue(120);  // still 100: no call
    slider.SetValue(-3);   // clamped to 0
    EXPECT_EQ(seen, (std::vector<float>{85, 100, 0}));

    seen.clear();
    slider.SetValue(2.5f);
    slider.SetWholeNumbers(true);  // 2.5 rounds to 2 (halves to even) and notifies
    slider.SetValue(2.4f);         // rounds to 2 again: no call
    slider.SetValue(3.6f);
    // The value is 4 here, so lowering the maximum to 3 clamps it and fires the event; 3 of 3 then
    // gives a normalized value of 1.
    slider.SetMaxValue(3);  // the value follows the range
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 2, 4, 3}));
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1.0f);

    seen.clear();
    slider.SetValueWithoutNotify(1);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(slider.Value(), 1);
    slider.interactable = false;
    // The driver returns false and leaves the 1 in place, since the slider is not interactable.
    EXPECT_FALSE(WidgetDriver::Slide(slider, 0));
    EXPECT_EQ(slider.Value(), 1);
}

TEST_F(WidgetsTest, TogglesNotifyOnlyOnChange) {
    auto& toggle = Make("Repeat_Toggle").AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // A new toggle is already off, so this fires nothing. Of the calls that follow, the first
    // SetIsOn(true) and the click change the state with notice, which gives true, then false.
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    WidgetDriver::Click(toggle);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle.IsOn());
}

TEST_F(WidgetsTest, ToggleGroupSwitchesOthersOffFirstAndTheNewOneLast) {
    SceneObject& tabs = Make("Tabs");
    auto& group = tabs.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (const char* name : {"A", "B", "C"}) {
        auto& toggle = Make(name, &tabs).AddComponent<Toggle>();
        toggle.SetGroup(&group);
        // Takes name by value because the listener outlives the loop variable, while events stays
        // one shared list.
        toggle.onValueChanged.AddListener(
            [&events, name](bool on) { events.push_back(std::string(name) + (on ? "+" : "-")); });
        toggles.push_back(&toggle);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    // Turning C on reports A going off first, so the event of the new toggle is the last one
    // heard.
    EXPECT_EQ(events, (std::vector<std::string>{"A+", "A-", "C+"}));
    EXPECT_EQ(group.ActiveToggle(), toggles[2]);
    EXPECT_EQ(group.Toggles(), toggles);

    events.clear();
    WidgetDriver::Click(*toggles[2]);  // the only one on stays on without switch-off
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_TRUE(events.empty());

    group.allowSwitchOff = true;
    WidgetDriver::Click(*toggles[2]);
    EXPECT_EQ(events, (std::vector<std::string>{"C-"}));
    EXPECT_EQ(group.ActiveToggle(), nullptr);
}

TEST_F(WidgetsTest, DropdownInputFieldAndScrollViewKeepTheirValuesInRange) {
    auto& dropdown = Make("FPS_DropDown").AddComponent<Dropdown>();
    dropdown.options = {"30", "60", "120"};
    std::vector<int32_t> chosen;
    dropdown.onValueChanged.AddListener([&](int32_t v) { chosen.push_back(v); });
    WidgetDriver::Choose(dropdown, 2);
    WidgetDriver::Choose(dropdown, 7);  // clamped to 2: no change
    // -1 clamps to option 0, which is a change from 2 and is heard; the caption then reads the
    // first option.
    WidgetDriver::Choose(dropdown, -1);
    EXPECT_EQ(chosen, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(dropdown.Caption(), "30");

    auto& field = Make("inputNick").AddComponent<InputField>();
    std::vector<std::string> edits;
    field.onValueChanged.AddListener([&](const std::string& t) { edits.push_back("change " + t); });
    field.onEndEdit.AddListener([&](const std::string& t) { edits.push_back("end " + t); });
    EXPECT_TRUE(WidgetDriver::Type(field, "勇者"));
    // Typing the same text again is no change, but the edit still ends, so only the end event
    // repeats.
    EXPECT_TRUE(WidgetDriver::Type(field, "勇者"));
    EXPECT_EQ(edits, (std::vector<std::string>{"change 勇者", "end 勇者", "end 勇者"}));

    auto& scroll = Make("sc").AddComponent<ScrollView>();
    int moves = 0;
    scroll.onValueChanged.AddListener([&](Vector2) { ++moves; });
    // Clamped to 0, which is the one move counted; the next call asks for the value already there.
    scroll.SetVerticalPosition(-2);
    scroll.SetVerticalPosition(0);
    EXPECT_EQ(scroll.VerticalPosition(), 0);
    EXPECT_EQ(moves, 1);
}

TEST_F(WidgetsTest, TreePrintShowsWhatTheWindowShows) {
    SceneObject& window = Make("UI_Login");
    auto& info = Make("Tex_Info", &window).AddComponent<Text>();
    // The printer drops the color and bold tags but keeps the square brackets and the lone
    // less-than sign, which opens no tag.
    info.text = "<color=yellow>欢迎您!</color>[<b>x</b>]<3";
    Make("Btn_Login", &window).AddComponent<Button>().interactable = false;
    // An empty text still prints its quotes, and the color is printed here because it differs from
    // the one the other texts have.
    Make("State", &window).AddComponent<Text>().color = Color::Red();
    SceneObject& avatar = Make("Img_Avatar", &window);
    avatar.AddComponent<Image>().SetFillAmount(0.5f);
    avatar.SetActive(false);
    auto& plain = Make("Raw", &window).AddComponent<Text>();
    // With richText off the tags are plain characters and must appear in the print.
    plain.richText = false;
    plain.text = "<b>x</b>";

    EXPECT_EQ(WidgetTreePrinter::Print(window),
              "UI_Login\n"
              "  Tex_Info: text \"欢迎您![x]<3\"\n"
              "  Btn_Login: button, not interactable\n"
              "  State: text \"\" RGBA(1.000, 0.000, 0.000, 1.000)\n"
              "  Raw: text \"<b>x</b>\"\n");
    // Hidden children appear only when the second argument is true, so the print above has no line
    // for Img_Avatar.
    EXPECT_NE(
        WidgetTreePrinter::Print(window, true).find("  Img_Avatar (hidden): image (no sprite) fill 0.50\n"),
        std::string::npos);
}

}  // namespace
}  // namespace platform::ui
