/*
 * Checks engine components that keep what was set on them and record the calls made, so that a
 * test can ask about sound and animation without playing either. Values are read back through the
 * components' own getters, while their call lists give counts and arguments as text. The last test
 * covers the camera's arithmetic and shows that a cloned renderer has its own material.
 */
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/LegacyAnimation.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

TEST(RecordersTest, AudioSourceAndMixerHoldWhatWasSetAndTheCallsMade) {
    TestEngine engine;
    auto mixer = std::make_shared<AudioMixer>();
    auto music = mixer->AddGroup("Music");
    mixer->AddGroup("Effect");
    mixer->AddGroup("Loud", "Master/Effect");
    mixer->ExposeParameter("BGM_GROUPMIXERVolume");
    auto groups = mixer->FindMatchingGroups("Master");
    // Three groups were added and four are found, so the mixer has one from the start. The last
    // one's path shows that the second argument of AddGroup names the parent.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[1], music);
    EXPECT_EQ(groups[3]->Path(), "Master/Effect/Loud");
    EXPECT_TRUE(mixer->SetFloat("BGM_GROUPMIXERVolume", 1.75f));
    // A parameter must be exposed before it can be set; an unknown name gives false.
    EXPECT_FALSE(mixer->SetFloat("Nope", 1));
    float volume = 0;
    EXPECT_TRUE(mixer->GetFloat("BGM_GROUPMIXERVolume", volume));
    EXPECT_FLOAT_EQ(volume, 1.75f);
    // The refused call for "Nope" is recorded too: the list counts calls, not successes.
    EXPECT_EQ(mixer->calls.Count("SetFloat"), 2u);

    auto& source = engine->CreateObject("BGMSourceAudio").AddComponent<AudioSource>();
    // Set before the first frame, so that the later IsPlaying check can be true only because of
    // the explicit Play.
    source.playOnStart = false;
    source.outputGroup = music;
    source.clip = std::make_shared<const AudioClip>(AudioClip{"Lobby_Bgm", "Audio/BGM/Lobby_Bgm"});
    engine->RunFrame(0.02f);
    EXPECT_FALSE(source.IsPlaying());
    source.loop = true;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_NE(source.calls.Last("Play"), nullptr);
    EXPECT_EQ(source.calls.Last("Play")->args[0], "Lobby_Bgm");
}

TEST(RecordersTest, AnimatorsRecordParametersStatesAndCalls) {
    TestEngine engine;
    auto& animator = engine->CreateObject("Archer").AddComponent<Animator>();
    animator.SetTrigger("atk");
    animator.Play("Hert");
    animator.SetFloat("speed", 1.5f);
    EXPECT_TRUE(animator.IsTriggerSet("atk"));
    EXPECT_EQ(animator.CurrentState(), "Hert");
    EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 1.5f);
    // SetTrigger, Play and SetFloat make three entries; the getters above leave no trace.
    EXPECT_EQ(animator.calls.Calls().size(), 3u);
    // Arguments are stored as strings, so the float 1.5f is compared as "1.5".
    EXPECT_EQ(animator.calls.Last("SetFloat")->args, (std::vector<std::string>{"speed", "1.5"}));

    auto& legacy = engine->CreateObject("Door").AddComponent<LegacyAnimation>();
    legacy.clip = legacy.AddClip("Open");
    engine->RunFrame(0.02f);  // plays the default clip at start
    EXPECT_TRUE(legacy.IsPlaying("Open"));
    // A name without a clip is answered with false, not with an exception.
    EXPECT_FALSE(legacy.Play("Missing"));
}

TEST(RecordersTest, OrthographicCameraMapsScreenPointsToTheWorld) {
    TestEngine engine;
    engine->App().SetScreenSize(1000, 500);
    SceneObject& object = engine->CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.GetTransform().SetLocalPosition({0, 0, -50});
    auto& camera = object.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5;
    EXPECT_EQ(Camera::Main(*engine), &camera);
    // Orthographic size is half the view height, 5. The aspect is 1000 / 500 = 2, so half the
    // width is 10 and the top right pixel lands on (10, 5). Depth 50 from a camera at z = -50
    // gives z = 0.
    const Vector3 corner = camera.ScreenToWorldPoint({1000, 500, 50});
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, 5, 1e-4);
    EXPECT_NEAR(corner.z, 0, 1e-4);

    auto& renderer = engine->CreateObject("Bg").AddComponent<SpriteRenderer>();
    renderer.GetMaterial().mainTextureOffset = {0.5f, 0};
    SceneObject& copy = engine->Instantiate(renderer.GetSceneObject());
    copy.GetComponent<SpriteRenderer>()->GetMaterial().mainTextureOffset = {0.25f, 0};
    EXPECT_FLOAT_EQ(renderer.GetMaterial().mainTextureOffset.x, 0.5f);  // own copy per renderer
}

}  // namespace
}  // namespace platform
