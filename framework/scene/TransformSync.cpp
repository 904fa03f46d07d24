/*
 * Holds the pose arithmetic and the operation layout that sending and receiving share. Differs
 * decides whether a pose needs sending and MakeOperation packs it, IsFinite screens poses in both
 * directions, and StepToward moves a following transform part of the way. A step is computed in
 * float first and repeated in double only when the float result is not finite.
 */
#include "framework/scene/TransformSync.h"

#include <cmath>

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
    // The operation does not say which parts were left out, and a receiver goes by its own flags.
    // Flags must therefore agree on both sides: a receiver that syncs scale would take a zero
    // scale from a sender that does not.
    opt.position = flags.position ? pose.position : Net::Vector3::zero();
    opt.rotation = flags.rotation ? pose.rotation : Net::Quaternion::zero;
    // Scale travels in the direction field, where the receiver reads it back.
    opt.direction = flags.scale ? pose.localScale : Net::Vector3::zero();
    opt.uid = address.uid;
    opt.index = address.index;
    opt.index1 = address.index1;
    opt.index2 = address.index2;
    return opt;
}

namespace {

bool Finite(float x, float y, float z, float w = 0) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

// The float step overflows only between the far ends of the range; in double it cannot.
float StepInDouble(float current, float target, float t) {
    const double c = current;
    return static_cast<float>(c + (static_cast<double>(target) - c) * t);
}

}  // namespace

platform::Vector3 StepToward(const platform::Vector3& current, const Net::Vector3& target, float factor) {
    const float t = Mathf::Clamp01(factor);
    const platform::Vector3 remaining = platform::Vector3(target) - current;
    const platform::Vector3 step = current + remaining * t;
    // From 3e38 toward -3e38 the remaining way of -6e38 overflows a float, so the step is not
    // finite; with a factor of 0.3 the double form gives about 1.2e38.
    if (Finite(step.x, step.y, step.z)) return step;
    return {StepInDouble(current.x, target.x, t), StepInDouble(current.y, target.y, t),
            StepInDouble(current.z, target.z, t)};
}

platform::Quaternion StepToward(const platform::Quaternion& current, const Net::Quaternion& target,
                                float factor) {
    const platform::Quaternion step = platform::Quaternion::Lerp(current, target, factor);
    if (Finite(step.x, step.y, step.z, step.w)) return step;
    // The same normalised blend in double precision.
    const double t = Mathf::Clamp01(factor), u = 1 - t;
    const double a[4] = {current.x, current.y, current.z, current.w};
    const double b[4] = {target.x, target.y, target.z, target.w};
    double dot = 0;
    for (int i = 0; i < 4; ++i) dot += a[i] * b[i];
    // A quaternion and its negation are the same rotation, so a negative dot flips the target's
    // weight to blend along the shorter way: with t 0.3 the weights become 0.7 and -0.3.
    const double s = dot >= 0 ? t : -t;
    double blend[4];
    double length = 0;
    for (int i = 0; i < 4; ++i) {
        blend[i] = u * a[i] + s * b[i];
        length += blend[i] * blend[i];
    }
    // Finite floats cannot overflow here; a zero blend stays zero, as in the float form.
    length = std::sqrt(length);
    // Dividing by 1 avoids 0/0, which would turn a zero blend into NaN.
    if (!(length > 0)) length = 1;
    return {static_cast<float>(blend[0] / length), static_cast<float>(blend[1] / length),
            static_cast<float>(blend[2] / length), static_cast<float>(blend[3] / length)};
}

bool IsFinite(const platform::Vector3& position, const platform::Quaternion& rotation,
              const platform::Vector3& localScale) {
    return Finite(position.x, position.y, position.z) &&
           Finite(rotation.x, rotation.y, rotation.z, rotation.w) &&
           Finite(localScale.x, localScale.y, localScale.z);
}

bool IsFinite(const Share::Operation& opt) {
    return Finite(opt.position.x, opt.position.y, opt.position.z) &&
           Finite(opt.rotation.x, opt.rotation.y, opt.rotation.z, opt.rotation.w) &&
           Finite(opt.direction.x, opt.direction.y, opt.direction.z);
}

bool IsExactIdentity(const Net::Quaternion& rotation) {
    return !(rotation != Net::Quaternion::identity());
}

}  // namespace Net::Component::TransformSync
