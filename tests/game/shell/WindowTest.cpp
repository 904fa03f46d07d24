/*
 * Checks how the window manager opens, finds, closes and destroys windows by their type. Opening
 * looks up the template "UI/" plus the type's name, puts a copy on a layer and registers its
 * window; later calls find it through that registration, hidden or not. The test windows write
 * their steps to a shared journal, which the Windows fixture points at its own list, so a case can
 * compare the exact order of calls. Only one Windows may live at a time, since the journal and the
 * window manager's calls are static. The last test counts what is destroyed when the engine goes
 * away.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/UIComponent.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {
namespace {

using platform::SceneObject;
using Runtime::Component::UIComponent;
using UI::UIBase;
using UI::UILayerType;

// The window arguments the test windows record.
class NamedArg : public game::UIArgBase {
public:
    explicit NamedArg(std::string text) : name(std::move(text)) {}
    std::string name;
};

// Every step of every test window, in order: "OnInit", "Open:<arg>", "Close" (none kept while no test
// listens, as at the quit that closes every window).
std::vector<std::string>* journal = nullptr;
void Note(std::string step) {
    if (journal != nullptr) journal->push_back(std::move(step));
}

// A window that notes its steps; its arguments are NamedArgs (or none).
class UI_Probe : public UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Probe";
    void OnInit() override { Note("OnInit"); }
    // Notes the step before calling the base, which is what activates the object. For an inactive
    // template the journal therefore has "Open" before "OnInit"; with the two lines swapped the
    // order would not show.
    void OpenUI(std::shared_ptr<game::UIArgBase> args) override {
        // Gives null both for no arguments and for arguments of another type, and either is noted
        // as "-".
        auto named = std::dynamic_pointer_cast<NamedArg>(args);
        Note("Open:" + (named ? named->name : std::string("-")));
        // The arguments may be moved on here because the name has been read already.
        UIBase::OpenUI(std::move(args));
    }
    void CloseUI() override {
        Note("Close");
        UIBase::CloseUI();
    }
    // Counted instead of noted in the journal, because at the quit the journal is already switched
    // off.
    void OnCloseAndDestory() override { ++destroyed; }
    // Belongs to the class and is shared with the types derived from it, so it outlives the
    // fixture; a test that reads it has to reset it first.
    static inline int destroyed = 0;
};

// A UI_Probe by inheritance, so it notes and counts in the same places, but registered under its
// own name. Looking for one type must not yield the other.
class UI_Other final : public UI_Probe {
public:
    static constexpr std::string_view kFullTypeName = "UI_Other";
};

// Its template is saved inactive: its creation (OnInit) waits for the base OpenUI.
class UI_Hidden final : public UI_Probe {
public:
    static constexpr std::string_view kFullTypeName = "UI_Hidden";
};

// Registered under a name whose template holds another window type.
class UI_Misnamed final : public UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Misnamed";
};

// No template is registered for this name, so opening it fails at the lookup.
class UI_Missing final : public UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Missing";
};

// Its template exists but yields a bare object, so opening gets as far as the copy and then finds
// no window on it.
class UI_NoWindow final : public UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_NoWindow";
};

// A first scene with the test windows' templates, the window manager set up.
struct Windows {
    Windows() {
        journal = &steps;
        auto& assets = scene.engine->Assets();
        assets.RegisterTemplate("UI/UI_Probe", [](SceneObject& root) { root.AddComponent<UI_Probe>(); });
        assets.RegisterTemplate("UI/UI_Other", [](SceneObject& root) { root.AddComponent<UI_Other>(); });
        assets.RegisterTemplate("UI/UI_Hidden", [](SceneObject& root) {
            root.AddComponent<UI_Hidden>();
            root.SetActive(false);
        });
        assets.RegisterTemplate("UI/UI_Misnamed", [](SceneObject& root) { root.AddComponent<UI_Other>(); });
        assets.RegisterTemplate("UI/UI_NoWindow", [](SceneObject&) {});
        scene.Build(false);
        scene.SetUp();
    }
    // Runs before the members are destroyed. Steps goes first, being declared last, and the scene
    // then closes its windows; without this reset they would write to a list that is gone.
    ~Windows() { journal = nullptr; }

    static std::shared_ptr<NamedArg> Arg(const char* name) { return std::make_shared<NamedArg>(name); }

    shell_test::ShellScene scene;
    std::vector<std::string> steps;
};

TEST(WindowTest, WindowCases) {
    struct Case {
        const char* name;
        std::function<void(Windows&)> run;
    };
    const std::vector<Case> cases = {
        {"opened twice: one object, the new argument, to the front, noted",
         [](Windows& t) {
             UI_Probe* first = UIComponent::OpenUI<UI_Probe>(UILayerType::Middle, {}, Windows::Arg("a"));
             UIComponent::OpenUI<UI_Other>();
             UIBase* got = nullptr;
             UI_Probe* second = UIComponent::OpenUI<UI_Probe>(
                 UILayerType::Middle, [&](UIBase* w) { got = w; }, Windows::Arg("b"));
             EXPECT_EQ(first, second);
             EXPECT_EQ(got, first);
             EXPECT_EQ(t.scene.Layer("Middle").ChildCount(), 2u);
             // Index 1 of 2 children is the last, the one in front: opening again moved the window
             // past UI_Other.
             EXPECT_EQ(first->GetSceneObject().SiblingIndex(), 1u);
             // The second opening adds only "Open:b". No second OnInit and no "Close" come with
             // it, as the same window is used again.
             EXPECT_EQ(t.steps, (std::vector<std::string>{"OnInit", "Open:a", "OnInit", "Open:-", "Open:b"}));
             EXPECT_EQ(t.scene.Console().Count(platform::LogLevel::Info, "UI已经被打开过"), 1u);
         }},
        {"a hidden window is still its panel; a never-opened one has none",
         [](Windows&) {
             UI_Probe* window = UIComponent::OpenUI<UI_Probe>();
             window->CloseUI();
             EXPECT_FALSE(window->GetSceneObject().ActiveSelf());
             // Closing only hides the window and leaves it registered, so a caller that wants to
             // know whether it is visible has to ask the object.
             EXPECT_EQ(UIComponent::GetPanel<UI_Probe>(), window);
             EXPECT_EQ(UIComponent::GetPanel<UI_Other>(), nullptr);
             EXPECT_EQ(UIComponent::GetPanel("UI_Probe"), window);
         }},
        {"close all and open shows the window again when it was among the hidden",
         [](Windows& t) {
             UI_Probe* probe = UIComponent::OpenUI<UI_Probe>(UILayerType::Top);
             UI_Other* other = UIComponent::OpenUI<UI_Other>();
             // Drops the steps of the two openings, so that the list below holds only what the one
             // call did.
             t.steps.clear();
             EXPECT_EQ(UIComponent::CloseAllUIAndOpen<UI_Probe>(Windows::Arg("c")), probe);
             // The wanted window is closed along with the others and then opened, rather than
             // being left out.
             EXPECT_EQ(t.steps, (std::vector<std::string>{"Close", "Close", "Open:c"}));
             EXPECT_TRUE(probe->GetSceneObject().ActiveSelf());
             EXPECT_FALSE(other->GetSceneObject().ActiveSelf());
             // Reopened where it was first placed.
             EXPECT_EQ(probe->GetSceneObject().Parent(), &t.scene.Layer("Top"));
         }},
        {"a template without a window component warns and registers nothing",
         [](Windows& t) {
             EXPECT_EQ(UIComponent::OpenUI<UI_NoWindow>(), nullptr);
             EXPECT_EQ(t.scene.Console().Count(platform::LogLevel::Warning, "打开面板失败!"), 1u);
             EXPECT_EQ(UIComponent::GetPanel("UI_NoWindow"), nullptr);
         }},
        {"a missing template raises and registers nothing",
         [](Windows&) {
             EXPECT_THROW(UIComponent::OpenUI<UI_Missing>(), platform::ArgumentException);
             EXPECT_EQ(UIComponent::GetPanel("UI_Missing"), nullptr);
         }},
        {"a window of another type under the name raises",
         [](Windows&) {
             EXPECT_THROW(UIComponent::OpenUI<UI_Misnamed>(), platform::InvalidCastException);
             // The failed opening left the wrong window registered under this name, so a lookup
             // raises as well instead of giving null.
             EXPECT_THROW(UIComponent::GetPanel<UI_Misnamed>(), platform::InvalidCastException);
         }},
        {"OnInit before the first OpenUI of an active template, inside it for an inactive one",
         [](Windows& t) {
             UIComponent::OpenUI<UI_Probe>(UILayerType::Middle, {}, Windows::Arg("x"));
             UIComponent::OpenUI<UI_Hidden>(UILayerType::Bottom, {}, Windows::Arg("y"));
             // The active template was set up on creation, before "Open:x". The hidden one is set
             // up only when the base OpenUI activates it, after "Open:y".
             EXPECT_EQ(t.steps, (std::vector<std::string>{"OnInit", "Open:x", "Open:y", "OnInit"}));
             EXPECT_EQ(t.scene.Layer("Bottom").ChildCount(), 1u);
         }},
        {"a destroyed window is skipped and opens anew",
         [](Windows& t) {
             UI_Probe* probe = UIComponent::OpenUI<UI_Probe>();
             UIComponent::OpenUI<UI_Other>();
             probe->DestoryUI(0);
             // The destruction is carried out by the frame, not by the call, so one has to run
             // before the window is gone.
             t.scene.engine.RunFrames(1);
             t.steps.clear();
             UIComponent::CloseAllUI();
             // One "Close", from UI_Other: the destroyed window must not be reached through what
             // is left of its registration.
             EXPECT_EQ(t.steps, std::vector<std::string>{"Close"});
             EXPECT_EQ(UIComponent::GetPanel<UI_Probe>(), nullptr);
             EXPECT_FALSE(UIComponent::DestoryPanel<UI_Probe>());
             EXPECT_EQ(t.scene.Console().Count(platform::LogLevel::Warning, "此面板不存在, 无法销毁!"), 1u);
             UI_Probe* again = UIComponent::OpenUI<UI_Probe>();
             ASSERT_NE(again, nullptr);
             EXPECT_TRUE(again->GetSceneObject().ActiveSelf());
         }},
        {"a registered window is destroyed and forgotten by DestoryPanel",
         [](Windows& t) {
             UI_Probe* probe = UIComponent::OpenUI<UI_Probe>();
             // A handle can be asked whether its object still lives, which the plain pointer
             // cannot once the window is destroyed.
             platform::Handle<UI_Probe> handle(probe);
             EXPECT_TRUE(UIComponent::DestoryPanel<UI_Probe>());
             // The registration is dropped at once, while the object itself goes with the next
             // frame.
             EXPECT_EQ(UIComponent::GetPanel<UI_Probe>(), nullptr);
             t.scene.engine.RunFrames(1);
             EXPECT_FALSE(handle.Alive());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that its destructor clears the journal and the scene before
        // the next case builds its own.
        Windows fresh;  // each case starts from a new player
        c.run(fresh);
    }
}

TEST(WindowTest, QuitDestroysEveryWindowThatStillExistsOnce) {
    UI_Probe::destroyed = 0;
    {
        Windows windows;
        UIComponent::OpenUI<UI_Probe>();
        // A delayed destruction: the window lives on for half a second of frames, then counts as
        // the first of the two.
        UIComponent::OpenUI<UI_Other>()->DestoryUI(0.5f);
        windows.scene.engine.RunFrames(30);  // the other window is gone after half a second
        EXPECT_EQ(UI_Probe::destroyed, 1);
        EXPECT_EQ(UIComponent::GetPanel<UI_Other>(), nullptr);
    }
    // Leaving the block destroyed the engine and with it UI_Probe, making 2. A count of 3 would
    // mean that UI_Other was reported again at the quit.
    EXPECT_EQ(UI_Probe::destroyed, 2);
}

}  // namespace
}  // namespace SrcFramework
