/*
 * Checks the manager of toasts and dialogs on a scene whose shell is set up by hand. Toasts are
 * queued by ShowTextMsg and reach the display one by one as game time passes, so the tests run
 * frames of known length and read the display's history. The dialog is a single object that each
 * ShowDialog fills anew, texts and actions alike, and that either button hides. The fixture has to
 * link the labels, buttons and display to the manager before any of this is used.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/PopMessageMananger.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetDriver.h"

namespace game {
namespace {

using platform::SceneObject;
using platform::ui::Button;
using platform::ui::Text;
using platform::ui::WidgetDriver;

// The toast and dialog manager of the first scene: a toast display, an interval of 0.5 s and a dialog
// with its two buttons and four labels.
struct Toasts {
    Toasts() {
        // Built without the entry component, so the window manager and audio are set up by
        // SetUp(); the layers are then there before a toast is anchored to one.
        scene.Build(false);
        scene.SetUp();
        // One batch, so that the manager's links are all filled in by the time its objects are
        // brought up together.
        scene.engine->Objects().BuildBatch([&] {
            SceneObject& object = scene.engine->CreateObject("PopMessageMananger");
            manager = &object.AddComponent<PopMessageMananger>();
            display = &scene.engine->CreateObject("MsgText", &object)
                           .AddComponent<platform::FloatingNumberDisplay>();
            manager->msgTextMsg = display;
            // Equals 4 of the 0.125 s frames at normal speed. Both numbers are exact in binary, so
            // the sum reaches the interval without a rounding error shifting a toast by a frame.
            manager->msg_Interval = 0.5f;
            SceneObject& dialog = scene.engine->CreateObject("Dialog", &object);
            // Starts hidden, as the dialog shows itself by becoming active.
            dialog.SetActive(false);
            manager->DialogGo = dialog;
            auto label = [&](const char* name) {
                return &scene.engine->CreateObject(name, &dialog).AddComponent<Text>();
            };
            manager->Dialog_Title_Text = label("Title");
            manager->Dialog_Content_Text = label("Content");
            SceneObject& ok = scene.engine->CreateObject("Ok", &dialog);
            manager->Dialog_Ok_Btn = &ok.AddComponent<Button>();
            manager->Dialog_Ok_Text = &scene.engine->CreateObject("Text", &ok).AddComponent<Text>();
            SceneObject& cancel = scene.engine->CreateObject("Cancel", &dialog);
            manager->Dialog_Cancel_Btn = &cancel.AddComponent<Button>();
            manager->Dialog_Cancel_Text = &scene.engine->CreateObject("Text", &cancel).AddComponent<Text>();
        });
    }

    // The frame (counted from 1 after set-up) at which each toast appeared, frames of 0.125 s.
    std::vector<int> ShowFrames(int frames) {
        std::vector<int> shown;
        for (int frame = 1; frame <= frames; ++frame) {
            // The history only grows, so the entries past this size are the ones the coming frame
            // added.
            const size_t before = display->History().size();
            scene.engine.RunFrames(1, 0.125f);
            // A frame that showed two toasts would be listed twice, so the result also reveals
            // toasts that come together.
            for (size_t i = before; i < display->History().size(); ++i) shown.push_back(frame);
        }
        return shown;
    }

    shell_test::ShellScene scene;
    PopMessageMananger* manager = nullptr;
    platform::FloatingNumberDisplay* display = nullptr;
};

TEST(PopMessageManangerTest, QueuedToastsComeOneIntervalApartInGameTime) {
    const struct {
        float timeScale;
        std::vector<int> frames;
    } cases[] = {
        {1, {4, 8, 12}},  // 0.5 s, 1 s, 1.5 s; nothing in the first interval
        {2, {2, 4, 6}},   // battle speed 2: twice as fast
    };
    // At time scale 2 a frame of 0.125 s advances game time by 0.25 s, so the interval takes 2
    // frames instead of 4. The 16 frames run past the last expected toast, at 12, and would catch
    // an extra one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Toasts toasts;
        toasts.scene.engine->Time().SetTimeScale(c.timeScale);
        // All three are queued before the first frame runs, so the gaps between them come from the
        // manager and not from the calls.
        for (const char* text : {"购买成功!", "金币不足!", "领取成功!"}) toasts.manager->ShowTextMsg(text);
        EXPECT_EQ(toasts.ShowFrames(16), c.frames);
        const auto& history = toasts.display->History();
        ASSERT_EQ(history.size(), 3u);
        EXPECT_EQ(history[0].text, "购买成功!");
        EXPECT_EQ(history[2].text, "领取成功!");
        // Toasts hang on the Top layer of the UI root, not on the manager's own object.
        EXPECT_EQ(history[1].anchor.Get(), &toasts.scene.Layer("Top"));
        EXPECT_EQ(history[1].position.y, 280);
        EXPECT_TRUE(toasts.manager->GetSceneObject().IsKeptAcrossLoads());
    }
}

TEST(PopMessageManangerTest, SecondDialogReplacesTheFirstAndButtonsCloseIt) {
    Toasts toasts;
    PopMessageMananger& manager = *toasts.manager;
    std::vector<std::string> ran;
    // Never answered: the next call takes over the dialog, and neither of these two actions may
    // run later.
    manager.ShowDialog(
        "连接断开", "提示", [&] { ran.push_back("first ok"); }, [&] { ran.push_back("first cancel"); });
    manager.ShowDialog("被挤下线", "", [&] { ran.push_back("second ok"); });
    SceneObject& dialog = *manager.DialogGo;
    EXPECT_TRUE(dialog.ActiveSelf());
    EXPECT_EQ(manager.Dialog_Title_Text->text, "");
    EXPECT_EQ(manager.Dialog_Content_Text->text, "被挤下线");
    // Without button texts in the call, the labels fall back to 确定 and 取消.
    EXPECT_EQ(manager.Dialog_Ok_Text->text, "确定");
    EXPECT_EQ(manager.Dialog_Cancel_Text->text, "取消");

    ASSERT_TRUE(WidgetDriver::Click(*manager.Dialog_Cancel_Btn));  // the second dialog has no cancel action
    // An entry "first cancel" here would mean that the replaced dialog's action was left on the
    // button.
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(dialog.ActiveSelf());

    // Both actions are empty, so the click on Ok only closes the dialog. "second ok" from the
    // dialog before must be gone, though it was never run.
    manager.ShowDialog("确认购买?", "商店", {}, {}, "购买", "算了");
    EXPECT_EQ(manager.Dialog_Ok_Text->text, "购买");
    ASSERT_TRUE(WidgetDriver::Click(*manager.Dialog_Ok_Btn));
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(dialog.ActiveSelf());

    manager.ShowDialog("再来", "", [&] { ran.push_back("third ok"); });
    ASSERT_TRUE(WidgetDriver::Click(*manager.Dialog_Ok_Btn));
    // Exactly one entry after three clicks: the action ran once, and listeners of earlier dialogs
    // did not pile up on the button.
    EXPECT_EQ(ran, std::vector<std::string>{"third ok"});
}

}  // namespace
}  // namespace game
