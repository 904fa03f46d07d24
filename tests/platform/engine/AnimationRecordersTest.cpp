/*
 * Drives the two animation components without any rendering and checks what they remember of the
 * calls made to them. The animator keeps parameters, goals, weights, bone rotations and the
 * current state, along with a log of call arguments as text. The legacy animation keeps a set of
 * named clips, and playing, queueing and removing all depend on that set.
 */
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/LegacyAnimation.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

TEST(AnimationRecordersTest, AnAnimatorKeepsHashParametersGoalsAndLookAtWeights) {
    TestEngine engine;
    auto& animator = engine->CreateObject("Archer").AddComponent<Animator>();
    animator.SetFloat(77, 0.5f, 0.1f, 0.02f);
    animator.SetBool(78, true);
    animator.SetInteger(79, 3);
    animator.SetTrigger(80);
    EXPECT_EQ(animator.GetFloat(77), 0.5f);
    // A parameter set by number is also found under that number written as text, so both forms
    // share one storage.
    EXPECT_EQ(animator.GetFloat("77"), 0.5f);
    EXPECT_TRUE(animator.GetBool(78));
    EXPECT_EQ(animator.GetInteger(79), 3);
    EXPECT_TRUE(animator.IsTriggerSet("80"));
    animator.ResetTrigger(80);
    EXPECT_FALSE(animator.IsTriggerSet("80"));

    animator.SetIKPosition(IkGoal::RightHand, {1, 2, 3});
    animator.SetIKRotationWeight(IkGoal::RightHand, 0.75f);
    animator.SetIKHintPosition(IkHint::LeftKnee, {0, 1, 0});
    EXPECT_EQ(animator.GetIKPosition(IkGoal::RightHand), (Vector3{1, 2, 3}));
    EXPECT_EQ(animator.GetIKRotationWeight(IkGoal::RightHand), 0.75f);
    // A weight that was never set reads as 0.
    EXPECT_EQ(animator.GetIKPositionWeight(IkGoal::LeftFoot), 0);
    EXPECT_EQ(animator.GetIKHintPosition(IkHint::LeftKnee), (Vector3{0, 1, 0}));
    // The value 9 is outside the goals, which the cast lets through, so the component has to check
    // the range itself.
    EXPECT_THROW(animator.SetIKPosition(static_cast<IkGoal>(9), {}), ArgumentOutOfRangeException);

    animator.SetLookAtWeight(0.8f, 0.2f);
    // Only two weights were passed; the other three take the defaults 1, 0 and 0.5.
    EXPECT_EQ(animator.LookAtWeights(), (std::array<float, 5>{0.8f, 0.2f, 1, 0, 0.5f}));
    animator.SetBoneLocalRotation(HumanBone::Head, Quaternion{0, 1, 0, 0});
    EXPECT_EQ(animator.BoneLocalRotation(HumanBone::Head), (Quaternion{0, 1, 0, 0}));
    EXPECT_EQ(animator.BoneLocalRotation(HumanBone::Neck), Quaternion::Identity());

    animator.CrossFadeInFixedTime("Run", 0.25f, 0);
    EXPECT_EQ(animator.CurrentState(), "Run");
    // The log also holds the arguments left out of the call, here as the last two zeros.
    EXPECT_EQ(animator.calls.Last("CrossFadeInFixedTime")->args,
              (std::vector<std::string>{"Run", "0.25", "0", "0", "0"}));
    animator.Play(4242);
    EXPECT_EQ(animator.CurrentState(), "4242");
}

TEST(AnimationRecordersTest, ALegacyAnimationQueuesRemovesAndPlaysItsDefaultClip) {
    TestEngine engine;
    auto& legacy = engine->CreateObject("Door").AddComponent<LegacyAnimation>();
    // The default clip has to be assigned, as playing without a name depends on it.
    legacy.clip = legacy.AddClip("Open");
    legacy.AddClip("Close");
    EXPECT_EQ(legacy.GetClip("Open"), legacy.clip);
    EXPECT_EQ(legacy.GetClip("Missing"), nullptr);
    // Sorted by name, not in the order added.
    EXPECT_EQ(legacy.States(), (std::vector<std::string>{"Close", "Open"}));

    EXPECT_TRUE(legacy.Play(PlayMode::StopAll));
    EXPECT_TRUE(legacy.IsPlaying("Open"));
    EXPECT_EQ(legacy.PlayQueued("Close", QueueMode::PlayNow), "Close");
    // An unknown clip gives an empty name and is not queued.
    EXPECT_EQ(legacy.CrossFadeQueued("Missing", 0.1f, QueueMode::CompleteOthers), "");
    EXPECT_EQ(legacy.Queued(), std::vector<std::string>{"Close"});

    legacy.RemoveClip("Open");
    EXPECT_FALSE(legacy.HasClip("Open"));
    EXPECT_FALSE(legacy.IsPlaying("Open"));
    EXPECT_FALSE(legacy.Play());  // the default clip is no longer among the clips
}

}  // namespace
}  // namespace platform
