#include "framework/scene/TransformSync.h"

#include "framework/base/math/Mathf.h"
#include "framework/scene/Command.h"

namespace Net::Component::TransformSync {

bool Differs(const platform::Vector3& position, const platform::Quaternion& rotation,
             const platform::Vector3& localScale, const Pose& last) {
    return position != last.position || rotation != last.rotation || localScale != last.localScale;
}

Share::Operation MakeOperation(const Address& address, SyncMode mode, const Pose& pose, PoseFlags flags) {
    Share::Operation opt(Command::Transform, address.identity);
    opt.cmd1 = static_cast<uint8_t>(mode);
    opt.position = flags.position ? pose.position : Net::Vector3::zero();
    opt.rotation = flags.rotation ? pose.rotation : Net::Quaternion::zero;
    opt.direction = flags.scale ? pose.localScale : Net::Vector3::zero();
    opt.uid = address.uid;
    opt.index = address.index;
    opt.index1 = address.index1;
    opt.index2 = address.index2;
    return opt;
}

platform::Vector3 StepToward(const platform::Vector3& current, const Net::Vector3& target, float factor) {
    const platform::Vector3 remaining = platform::Vector3(target) - current;
    return current + remaining * Mathf::Clamp01(factor);
}

platform::Quaternion StepToward(const platform::Quaternion& current, const Net::Quaternion& target,
                                float factor) {
    return platform::Quaternion::Lerp(current, target, factor);
}

bool IsExactIdentity(const Net::Quaternion& rotation) {
    return !(rotation != Net::Quaternion::identity());
}

}  // namespace Net::Component::TransformSync
