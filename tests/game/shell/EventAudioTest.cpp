/*
 * Checks the named event bus and the audio layer that plays sounds through named sources. Event
 * tests register handlers that write to a local list, trigger a name and compare the order of
 * calls. Audio tests build a scene with a mixer and an audio object, play clips, and then inspect
 * the child source created for the given name. A source is created on first use and shared by
 * later plays under that name, so the order of plays decides its routing.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/AudioComponent.h"
#include "game/shell/AudioManager.h"
#include "game/shell/ButtonAudioEffectTools.h"
#include "game/shell/EventComponent.h"
#include "game/shell/UIBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/WidgetDriver.h"

namespace SrcFramework::Runtime::Component {
namespace {

using Args = EventComponent::Args;

TEST(EventComponentTest, RegisterAppendsInOrderWithOneArrayAndRegisterSingleReplaces) {
    platform::TestEngine engine;
    // Lines logged while the engine started are dropped, because the end of the test reports any
    // remaining line as a failure.
    engine.ConsoleLines().Clear();
    std::vector<std::string> calls;
    std::vector<const Args*> arrays;
    EventComponent::Register("USERINFO_COIN", [&](const Args& p) {
        calls.push_back("main " + std::to_string(p[0].Get<int64_t>()));
        arrays.push_back(&p);
    });
    EventComponent::Register("USERINFO_COIN", [&](const Args& p) {
        calls.push_back("shop");
        arrays.push_back(&p);
    });
    // Kept in a named variable because its address is compared below: both handlers must receive
    // this very array and not a copy.
    const Args value{platform::Boxed(int64_t{500})};
    EventComponent::Trigger("USERINFO_COIN", value);
    EXPECT_EQ(calls, (std::vector<std::string>{"main 500", "shop"}));
    EXPECT_EQ(arrays, (std::vector<const Args*>{&value, &value}));

    calls.clear();
    // Replaces both handlers registered above, so the next trigger calls this one alone.
    EventComponent::RegisterSingle("USERINFO_COIN", [&](const Args&) { calls.push_back("single"); });
    EventComponent::Trigger("USERINFO_COIN", value);
    EventComponent::Trigger("USERINFO_NICK", value);  // never registered: nothing, no log
    EXPECT_EQ(calls, std::vector<std::string>{"single"});
    for (const auto& line : engine.ConsoleLines().Lines()) ADD_FAILURE() << line.text;
}

// A running trigger works on the handlers present when it began. The first handler removes the
// event, yet "hud" is still called, and the replacement waits for the next trigger. The handler
// also goes on using its captures after UnRegister, so removal must not destroy it while it runs.
TEST(EventComponentTest, HandlerMayRemoveOrReplaceItsOwnEventWhileTriggered) {
    platform::TestEngine engine;
    std::vector<std::string> calls;
    EventComponent::Register("GameEnd", [&](const Args&) {
        calls.push_back("level");
        EventComponent::UnRegister("GameEnd");
        EventComponent::RegisterSingle("GameEnd", [&](const Args&) { calls.push_back("next level"); });
    });
    EventComponent::Register("GameEnd", [&](const Args&) { calls.push_back("hud"); });
    EventComponent::Trigger("GameEnd", {platform::Boxed(true)});
    EXPECT_EQ(calls, (std::vector<std::string>{"level", "hud"}));
    EventComponent::Trigger("GameEnd", {platform::Boxed(true)});
    EXPECT_EQ(calls.back(), "next level");
}

TEST(EventComponentTest, ThrowingHandlerStopsTheRestAndMissingNamesAreLogged) {
    platform::TestEngine engine;
    std::vector<std::string> calls;
    EventComponent::Register("ceshi", [&](const Args&) { throw std::runtime_error("broken window"); });
    EventComponent::Register("ceshi", [&](const Args&) { calls.push_back("after"); });
    // The exception leaves Trigger unchanged, and handlers registered after the throwing one are
    // not called.
    EXPECT_THROW(EventComponent::Trigger("ceshi", {}), std::runtime_error);
    EXPECT_TRUE(calls.empty());

    // The event outlives the exception: the first removal finds it and logs nothing, the second
    // finds no such name and logs the one error. Triggering a missing name stays silent.
    EventComponent::UnRegister("ceshi");
    EventComponent::UnRegister("ceshi");
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Error, "事件不存在"), 1u);
    EXPECT_NO_THROW(EventComponent::Trigger("ceshi", {}));
}

// Above zero the scale is linear, volume x 0.55 - 45: 100 gives 10 dB, 85 gives 1.75 and 1 gives
// -44.45. Zero and negative volumes do not follow that line but go to -65, well below its end at
// -45. The mixer parameter is the group's name followed by Volume.
TEST(AudioComponentTest, VolumeScaleInDecibels) {
    shell_test::ShellScene scene;
    scene.Build(false);
    scene.SetUp();
    const struct {
        float volume;
        AudioGroupType group;
        const char* parameter;
        float decibels;
    } cases[] = {
        {0, AudioGroupType::BGM_GROUPMIXER, "BGM_GROUPMIXERVolume", -65},
        {-3, AudioGroupType::BGM_GROUPMIXER, "BGM_GROUPMIXERVolume", -65},
        {1, AudioGroupType::EFFECT_GROUPMIXER, "EFFECT_GROUPMIXERVolume", -44.45f},
        {85, AudioGroupType::EFFECT_GROUPMIXER, "EFFECT_GROUPMIXERVolume", 1.75f},
        {100, AudioGroupType::UIEFFECT_GROUPMIXER, "UIEFFECT_GROUPMIXERVolume", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        AudioComponent::SetVolme(c.volume, c.group);
        float value = 0;
        ASSERT_TRUE(scene.mixer->GetFloat(c.parameter, value));
        EXPECT_FLOAT_EQ(value, c.decibels);
    }
}

TEST(AudioComponentTest, SourcesKeepTheirFirstGroupAndMusicLoops) {
    shell_test::ShellScene scene;
    scene.Build(false);
    scene.SetUp();
    auto click = std::make_shared<platform::AudioClip>(platform::AudioClip{"click", "Audio/click"});
    auto lobby =
        std::make_shared<platform::AudioClip>(platform::AudioClip{"Lobby_Bgm", "Audio/BGM/Lobby_Bgm"});

    AudioComponent::PlayAudio(click, AudioGroupType::EFFECT_GROUPMIXER, "UISource");
    // Same source name but another group: the existing source is reused and stays on
    // Master/Effect, the group of its first play. Both plays are counted on that one source.
    AudioComponent::PlayAudio(click, AudioGroupType::UIEFFECT_GROUPMIXER, "UISource", false);
    // The child object's name is the source name with Audio appended.
    platform::SceneObject* object = scene.audio->GetSceneObject().FindChild("UISourceAudio");
    ASSERT_NE(object, nullptr);
    auto* source = object->GetComponent<platform::AudioSource>();
    EXPECT_EQ(source->RoutedGroup()->Path(), "Master/Effect");
    EXPECT_FALSE(source->loop);
    EXPECT_FALSE(source->playOnStart);
    EXPECT_EQ(source->calls.Count("Play"), 2u);

    game::AudioManager& music = *game::AudioManager::I();
    // PlayBGM is given a type and looks its clip up in this dictionary, so the entry has to be
    // there first.
    music.audioDic[game::AudioType::Lobby] = lobby;
    music.PlayBGM(game::AudioType::Lobby);
    auto* bgm =
        scene.audio->GetSceneObject().FindChild("BGMSourceAudio")->GetComponent<platform::AudioSource>();
    EXPECT_TRUE(bgm->loop);
    EXPECT_TRUE(bgm->IsPlaying());
    EXPECT_EQ(bgm->RoutedGroup()->Path(), "Master/Music");
    // A later non-looping play leaves the loop on.
    AudioComponent::PlayAudio(lobby, AudioGroupType::BGM_GROUPMIXER, "BGMSource", false);
    EXPECT_TRUE(bgm->loop);

    // A null clip is logged as an error and ends there, so the play count checked below is still
    // 2.
    AudioComponent::PlayAudio(nullptr, AudioGroupType::EFFECT_GROUPMIXER, "UISource");
    EXPECT_EQ(scene.Console().Count(platform::LogLevel::Error, "音效片段为空请检查!"), 1u);
    EXPECT_EQ(source->calls.Count("Play"), 2u);
}

TEST(AudioComponentTest, WindowButtonSoundLoopsOnTheInterfaceGroup) {
    shell_test::ShellScene scene;
    scene.Build(false);
    scene.SetUp();
    platform::SceneObject& object = scene.engine->CreateObject("UI_Shop");
    struct UI_Shop final : SrcFramework::UI::UIBase {};
    auto& window = object.AddComponent<UI_Shop>();
    window.m_BtnClip =
        std::make_shared<platform::AudioClip>(platform::AudioClip{"shop_btn", "Audio/shop_btn"});
    window.PlayButtonAudio();
    auto* source =
        scene.audio->GetSceneObject().FindChild("UISourceAudio")->GetComponent<platform::AudioSource>();
    // In this scene the window's sound is the first to use UISource, so the source is routed to
    // the interface group. A test that played an effect under that name first would see
    // Master/Effect instead.
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->RoutedGroup()->Path(), "Master/Interface");
    EXPECT_EQ(source->clip, window.m_BtnClip);
}

TEST(AudioComponentTest, ButtonToolPlaysTheClickSound) {
    shell_test::ShellScene scene;
    scene.Build(false);
    scene.SetUp();
    // The tool takes its sound from the scene's shared audio component, so the clip is set there
    // and not on the button.
    scene.audio->btn_clip = std::make_shared<platform::AudioClip>(platform::AudioClip{"btn", "Audio/btn"});
    platform::SceneObject& object = scene.engine->CreateObject("Btn_Ok");
    auto& button = object.AddComponent<platform::ui::Button>();
    // Nothing hands the button to the tool, so the tool has to find it on its own object; the
    // button is added first for that reason.
    object.AddComponent<game::ButtonAudioEffectTools>();
    ASSERT_TRUE(platform::ui::WidgetDriver::Click(button));
    auto* source =
        scene.audio->GetSceneObject().FindChild("UISourceAudio")->GetComponent<platform::AudioSource>();
    // The recorded Play call carries the clip's name as its first argument, which shows which
    // sound was played.
    EXPECT_EQ(source->calls.Last("Play")->args.at(0), "btn");
    EXPECT_EQ(source->RoutedGroup()->Path(), "Master/Effect");
}

}  // namespace
}  // namespace SrcFramework::Runtime::Component
