/*
 * Checks two components that record what they are asked to do. The audio source logs its calls
 * with their arguments as text and stays with the mixer group of its first play. The number
 * display keeps a history of its entries and tells which are still visible.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/AudioSource.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

TEST(StandInsTest, AnAudioSourceKeepsTheGroupOfItsFirstPlay) {
    TestEngine engine;
    auto mixer = std::make_shared<AudioMixer>();
    auto music = mixer->AddGroup("BGM_GROUPMIXER");
    auto effect = mixer->AddGroup("EFFECT_GROUPMIXER");
    auto& source = engine->CreateObject("BGMSourceAudio").AddComponent<AudioSource>();
    source.playOnStart = false;
    source.clip = std::make_shared<const AudioClip>(AudioClip{"Lobby_Bgm", "Audio/BGM/Lobby_Bgm"});
    source.outputGroup = music;
    source.Play();
    // This change does not last: the second Play puts outputGroup back to music and logs one
    // warning.
    source.outputGroup = effect;
    source.clip = std::make_shared<const AudioClip>(AudioClip{"Battle_Bgm", "Audio/BGM/Battle_Bgm"});
    source.Play();
    EXPECT_EQ(source.RoutedGroup(), music);
    EXPECT_EQ(source.outputGroup, music);
    // The new clip is taken even though the new group is not.
    EXPECT_EQ(source.calls.Last("Play")->args,
              (std::vector<std::string>{"Battle_Bgm", "Master/BGM_GROUPMIXER"}));
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Warning, "keeps the mixer group"), 1u);
}

TEST(StandInsTest, FloatingNumbersAreRecordedAndVisibleForTheirLifetime) {
    TestEngine engine;
    SceneObject& top = engine->CreateObject("Top");
    auto& display = engine->CreateObject("DNM_Text").AddComponent<FloatingNumberDisplay>();
    display.lifetime = 0.5f;
    display.Spawn("暴击:-300", {1, 2, 0}, Color::Red());
    // Three frames make 0.75 s, past the lifetime of 0.5 s, so the first entry leaves Visible()
    // but stays in History().
    engine.RunFrames(3, 0.25f);
    display.SpawnAnchored("购买成功", top, {0, 280});
    ASSERT_EQ(display.History().size(), 2u);
    EXPECT_EQ(display.History()[0].color, Color::Red());
    EXPECT_EQ(display.History()[1].anchor.Get(), &top);
    // The two-dimensional offset is kept as a position with z at 0.
    EXPECT_EQ(display.History()[1].position, (Vector3{0, 280, 0}));
    ASSERT_EQ(display.Visible().size(), 1u);
    EXPECT_EQ(display.Visible()[0].text, "购买成功");
    // With the two entries above this makes 302 spawns, more than the history keeps.
    for (int i = 0; i < 300; ++i) display.Spawn("x", {});
    EXPECT_EQ(display.History().size(), FloatingNumberDisplay::kHistoryLimit);
}

}  // namespace
}  // namespace platform
