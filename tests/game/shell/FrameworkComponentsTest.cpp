/*
 * Runs the frame-rate label and the asset loader of the shell on a test engine, one frame at a
 * time. The first test feeds frames of known length and reads the drawn label back from the
 * immediate overlay. The second puts a music file on disk before the scene is built, then expects
 * the synchronous load, the asynchronous load and the audio manager to give the same clip object.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/AudioManager.h"
#include "game/shell/FPSHelper.h"
#include "game/shell/ResourceComponent.h"
#include "platform/engine/ImmediateOverlay.h"
#include "platform/tasks/TaskScheduler.h"

namespace SrcFramework {
namespace {

using Runtime::Component::ResourceComponent;

TEST(FPSHelperTest, TakesTheRateEveryIntervalAndLabelsIt) {
    platform::TestEngine engine;
    auto& helper = engine->CreateObject("FPS").AddComponent<Util::FPSHelper>();
    helper.UpdateInterval = 0.5f;
    const auto& labels = platform::ImmediateOverlay::Of(*engine).Labels();
    // Frame 1 arms the timer (0.5 s); the frames of 0.125 s bring it to 0 at frame 5.
    engine.RunFrames(4, 0.125f);
    EXPECT_EQ(helper.AverageFramerate(), 0);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "FPS:0");
    EXPECT_EQ(labels[0].box, (platform::Rect{800, 0, 200, 200}));
    EXPECT_EQ(labels[0].fontSize, 27);
    engine.RunFrames(1, 0.125f);
    // Frames of 0.125 s make 1 / 0.125 = 8 frames per second.
    EXPECT_EQ(helper.AverageFramerate(), 8);
    EXPECT_EQ(labels.at(0).text, "FPS:8");
    // The rate stays until the next interval has run down.
    engine.RunFrames(1, 0.25f);
    // A frame of 0.25 s alone would give 4, so an unchanged 8 shows that no new rate was taken.
    EXPECT_EQ(helper.AverageFramerate(), 8);
    helper.GetSceneObject().SetActive(false);
    engine.RunFrames(1);
    EXPECT_TRUE(labels.empty());
}

TEST(ResourceComponentTest, LoadsAssetsByPathAndMusicComesFromThem) {
    shell_test::ShellScene scene;
    const std::filesystem::path bgm = scene.engine.Folder().Path() / "assets" / "Audio" / "BGM";
    std::filesystem::create_directories(bgm);
    std::ofstream(bgm / "Lobby_Bgm.ogg").put('\0');
    scene.Build(false);
    scene.SetUp();

    auto clip = ResourceComponent::LoadAsset<platform::AudioClip>("Audio/BGM/Lobby_Bgm");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Lobby_Bgm");
    EXPECT_EQ(ResourceComponent::LoadAsset<platform::Sprite>("图标/道具/none"), nullptr);

    platform::TaskScheduler::Current();
    auto later = ResourceComponent::LoadAssetAsync<platform::AudioClip>("Audio/BGM/Lobby_Bgm");
    EXPECT_FALSE(later.IsCompleted());
    scene.engine.RunFrames(1);
    // The load is pending until a frame has run, so reading the result needs that frame first.
    ASSERT_TRUE(later.IsCompleted());
    EXPECT_EQ(later.Result(), clip);

    game::AudioManager& music = *game::AudioManager::I();
    EXPECT_EQ(music.audioDic.at(game::AudioType::Lobby), clip);
    // at() throws for an absent key, so this line also proves that Battle has an entry, holding
    // null. Playing it logs one error.
    EXPECT_EQ(music.audioDic.at(game::AudioType::Battle), nullptr);  // no such file here
    music.PlayBGM(game::AudioType::Battle);
    EXPECT_EQ(scene.Console().Count(platform::LogLevel::Error, "音效片段为空请检查!"), 1u);
}

}  // namespace
}  // namespace SrcFramework
