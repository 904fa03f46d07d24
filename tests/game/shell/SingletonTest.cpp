/*
 * Checks the two kinds of singleton and the start-up that the entry component runs. The component
 * kind is looked up in the running engine on I(), which adopts a placed one, creates a missing one
 * and refuses two; the plain kind is one static instance. The entry tests build a ShellScene and
 * read the result from the entry's handles and the application settings. Whatever the start-up
 * reads, such as the stored frame rate or the mixer, has to be in place before Build().
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/SrcSingleton.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {
namespace {

using platform::SceneObject;

// A manager that notes whether its OnInit ran and whether I() already saw it then.
class ProbeManager final : public SrcMonoSingleton<ProbeManager> {
public:
    // The name the error about two instances quotes; the object created for a missing one is named
    // just "ProbeManager".
    static constexpr std::string_view kFullTypeName = "Game.Tests.ProbeManager";
    void OnInit() override { ++inits; }
    int inits = 0;
};

TEST(SrcMonoSingletonTest, MissingOneIsCreatedWithOnInitRunAndKeptAcrossLoads) {
    platform::TestEngine engine;
    engine->Scenes().Register("Next", [](platform::Engine&) {});
    ProbeManager* manager = ProbeManager::I();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->inits, 1);
    EXPECT_EQ(manager->Name(), "ProbeManager");
    EXPECT_EQ(ProbeManager::I(), manager);
    // The next scene creates nothing, so a manager found after the load is the old one. The
    // unchanged count of inits shows that it was not set up a second time.
    engine->Scenes().Load("Next");
    EXPECT_EQ(ProbeManager::I(), manager);
    EXPECT_EQ(manager->inits, 1);
}

TEST(SrcMonoSingletonTest, FoundOnesAreAdoptedEvenInactiveAndKeepTheirHierarchy) {
    platform::TestEngine engine;
    engine->Scenes().Register("Next", [](platform::Engine&) {});
    SceneObject& root = engine->CreateObject("Managers");
    SceneObject& holder = engine->CreateObject("Holder", &root);
    ProbeManager& placed = holder.AddComponent<ProbeManager>();
    // The lookup has to see inactive objects as well, or I() would create a second manager beside
    // the placed one.
    holder.SetActive(false);
    EXPECT_EQ(ProbeManager::I(), &placed);
    engine->Scenes().Load("Next");
    ASSERT_EQ(ProbeManager::I(), &placed);
    // Keeping the manager has to cover its topmost object: the parent is still there, so the
    // holder was not cut loose to survive the load.
    EXPECT_NE(engine->Find("Managers", true), nullptr);
}

TEST(SrcMonoSingletonTest, TwoLiveOnesRaiseWithTheFullTypeName) {
    platform::TestEngine engine;
    engine->CreateObject("A").AddComponent<ProbeManager>();
    engine->CreateObject("B").AddComponent<ProbeManager>();
    // Caught by hand rather than with EXPECT_THROW because the message with the full type name is
    // checked too.
    try {
        ProbeManager::I();
        FAIL() << "two singletons were accepted";
    } catch (const platform::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "'Game.Tests.ProbeManager'单例存在多个, 请检查确保单例唯一!");
    }
}

class Plain {
public:
    int value = 7;
};

TEST(SrcSingletonTest, OneInstanceBuiltOnFirstUse) {
    using CorvelFramework::Util::SrcSingleton;
    // Comparing addresses shows that both calls reach the same object, which equal values alone
    // would not.
    EXPECT_EQ(&SrcSingleton<Plain>::Instance(), &SrcSingleton<Plain>::Instance());
    EXPECT_EQ(SrcSingleton<Plain>::Instance().value, 7);
}

TEST(GameEntryTest, BringsTheComponentsUpInOrderAndStartsTheGame) {
    shell_test::ShellScene scene;
    scene.Build();
    GameEntry& entry = *scene.entry;
    EXPECT_TRUE(entry.Res && entry.UI && entry.Audio && entry.ObjectPool && entry.Event);
    EXPECT_EQ(entry.UI.Get(), scene.ui);
    EXPECT_EQ(Runtime::Component::UIComponent::LayerParent(UI::UILayerType::Top), &scene.Layer("Top"));
    EXPECT_TRUE(entry.GetSceneObject().IsKeptAcrossLoads());
    EXPECT_EQ(scene.engine->App().SleepTimeout(), platform::Application::kNeverSleep);
    EXPECT_EQ(scene.engine->App().TargetFrameRate(), 60);  // "FPS" never stored
}

TEST(GameEntryTest, StoredFrameRateAndAStepThatFailsStopsTheLaterOnes) {
    shell_test::ShellScene scene;
    // Stored before Build(), yet without effect at first, because the failing audio step keeps the
    // start-up from reaching StartGame().
    scene.engine->Settings().SetInt("FPS", 120);
    // Replaces the mixer that ShellScene's constructor filled with groups. It has to happen before
    // Build(), which hands the mixer to the audio component.
    scene.mixer = std::make_shared<platform::AudioMixer>();  // no groups: the audio step raises
    scene.Build();
    GameEntry& entry = *scene.entry;
    // Resources and windows came before audio; the object pool and events come after it.
    EXPECT_TRUE(entry.Res && entry.UI);
    EXPECT_FALSE(entry.Audio || entry.ObjectPool || entry.Event);
    // Still -1, neither the default 60 nor the stored 120: the game was not started. Calling
    // StartGame() directly then applies the 120.
    EXPECT_EQ(scene.engine->App().TargetFrameRate(), -1);
    entry.StartGame();
    EXPECT_EQ(scene.engine->App().TargetFrameRate(), 120);
}

TEST(GameEntryTest, SpaceAndVTogetherToggleTheDebugOverlay) {
    shell_test::ShellScene scene;
    scene.Build();
    auto& input = platform::Input::Of(*scene.engine);
    // Holds all the keys during one frame, then lets them go and runs another, so that the next
    // call counts as a new press and not as keys still held.
    auto press = [&](std::vector<platform::Key> keys) {
        for (platform::Key key : keys) input.PressKey(key);
        scene.engine.RunFrames(1);
        for (platform::Key key : keys) input.ReleaseKey(key);
        scene.engine.RunFrames(1);
    };
    press({platform::Key::Space, platform::Key::V});  // no overlay set: nothing happens
    SceneObject& overlay = scene.engine->CreateObject("Debug");
    scene.entry->DebugGo = overlay;
    press({platform::Key::Space});
    EXPECT_TRUE(overlay.ActiveSelf());
    press({platform::Key::Space, platform::Key::V});
    EXPECT_FALSE(overlay.ActiveSelf());
    // The order in which the two keys go down within the frame makes no difference.
    press({platform::Key::V, platform::Key::Space});
    EXPECT_TRUE(overlay.ActiveSelf());
}

}  // namespace
}  // namespace SrcFramework
