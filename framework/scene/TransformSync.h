#pragma once

#include <cstdint>

#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"
#include "framework/scene/SyncMode.h"
#include "framework/serialization/share/Operation.h"
#include "platform/engine/EngineMath.h"

namespace Net::Component {

// What the transform synchronisers share: the change test against the pose last sent, the Transform
// operation they send, and one interpolation step. Stateless; main thread (as its callers).
namespace TransformSync {

// Which parts of a pose take part in synchronisation.
struct PoseFlags {
    bool position = true;
    bool rotation = true;
    bool scale = false;
};

// A pose as last sent or as last received.
struct Pose {
    Net::Vector3 position;
    Net::Quaternion rotation;
    Net::Vector3 localScale;
};

// Whether the transform's pose moved beyond the tolerances from `last`: a position or scale whose
// squared distance is 1e-10 or more, a rotation whose dot product is 0.999999 or less. Scale counts
// whether it is synchronised or not.
bool Differs(const platform::Vector3& position, const platform::Quaternion& rotation,
             const platform::Vector3& localScale, const Pose& last);

// The addressing of a Transform operation: object, template, component and child number (0 = root).
struct Address {
    int32_t identity = 0;
    int32_t uid = 0;
    int32_t index = 0;
    int32_t index1 = 0;
    int32_t index2 = 0;
};

// A Transform operation carrying `pose`, each part zero unless it takes part.
Share::Operation MakeOperation(const Address& address, SyncMode mode, const Pose& pose, PoseFlags flags);

// One step from `current` toward `target` covering the fraction `factor` (clamped to [0, 1]). Finite
// inputs give a finite step (the far ends of the float range are blended in double precision).
platform::Vector3 StepToward(const platform::Vector3& current, const Net::Vector3& target, float factor);
platform::Quaternion StepToward(const platform::Quaternion& current, const Net::Quaternion& target,
                                float factor);

// Whether every component of a pose (of an operation's position, rotation and direction) is finite.
bool IsFinite(const platform::Vector3& position, const platform::Quaternion& rotation,
              const platform::Vector3& localScale);
bool IsFinite(const Share::Operation& opt);

// A received rotation that is exactly the identity carries no rotation to follow.
bool IsExactIdentity(const Net::Quaternion& rotation);

}  // namespace TransformSync

}  // namespace Net::Component
