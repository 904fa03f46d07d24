#pragma once

#include <cstdint>
#include <string>

// The animation assets and enumerations of the animator and the legacy animation stand-ins. Assets are
// shared, immutable records (held by std::shared_ptr<const ...>): a reference to one is compared by
// identity. Plain values: any thread may read them.

namespace platform {

// A recorded animation, played by name by the legacy animation component.
struct AnimationClip {
    std::string name;
    // Length in seconds.
    float length = 1;
};

// The state-machine asset an animator runs.
struct AnimatorController {
    std::string name;
};

// The description of a humanoid rig.
struct Avatar {
    std::string name;
};

// When and on which clock an animator is stepped.
enum class AnimatorUpdateMode : int32_t { Normal = 0, Physics = 1, UnscaledTime = 2 };

// How an animator behaves while it is not visible.
enum class AnimatorCullingMode : int32_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

// The inverse-kinematics goals of a humanoid rig (hands and feet).
enum class IkGoal : int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// The inverse-kinematics hints of a humanoid rig (knees and elbows).
enum class IkHint : int32_t { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

// The bones of a humanoid rig.
enum class HumanBone : int32_t {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
};

// What a legacy animation does at its end.
enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// When a legacy animation component stops animating while it is off screen.
enum class AnimationCullingType : int32_t { AlwaysAnimate = 0, BasedOnRenderers = 1 };

// Which other animations stop when a legacy animation starts playing.
enum class PlayMode : int32_t { StopSameLayer = 0, StopAll = 4 };

// When a queued legacy animation starts.
enum class QueueMode : int32_t { CompleteOthers = 0, PlayNow = 2 };

}  // namespace platform
