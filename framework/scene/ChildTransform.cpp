/*
 * Keeps one child's local pose in step between peers. On the checking side Init takes a baseline,
 * and Check sends the pose when it differs from that baseline and then moves the baseline. On the
 * receiving side TakeReceivedPose stores a pose, which SyncTransform approaches step by step and
 * SyncControlTransform sets at once.
 */
#include "framework/scene/ChildTransform.h"

#include "framework/scene/ISceneClient.h"

namespace Net::Component {

platform::Transform* ChildTransform::Target() const {
    platform::SceneObject* object = transform.Get();
    return object != nullptr ? &object->GetTransform() : nullptr;
}

void ChildTransform::Init(int32_t number) {
    identity = number;
    if (const platform::Transform* target = Target()) {
        position = target->LocalPosition();
        rotation = target->LocalRotation();
        localScale = target->LocalScale();
    }
}

void ChildTransform::Check(ISceneClient& client, const TransformSync::Address& address) {
    const platform::Transform* target = Target();
    if (target == nullptr) return;
    if (!TransformSync::IsFinite(target->LocalPosition(), target->LocalRotation(), target->LocalScale()))
        return;
    // The comparison is with the pose last sent, not the one last checked, so slow drift adds up
    // until it passes the tolerances.
    if (!TransformSync::Differs(target->LocalPosition(), target->LocalRotation(), target->LocalScale(),
                                {position, rotation, localScale})) {
        return;
    }
    position = target->LocalPosition();
    rotation = target->LocalRotation();
    localScale = target->LocalScale();
    client.AddOperation(
        TransformSync::MakeOperation(address, mode, {position, rotation, localScale}, Flags()));
}

void ChildTransform::SyncTransform() {
    platform::Transform* target = Target();
    if (target == nullptr) return;
    if (syncPosition) {
        target->SetLocalPosition(
            TransformSync::StepToward(target->LocalPosition(), netPosition, kFollowFactor));
    }
    // An exact identity is passed over on this path alone; SyncControlTransform writes whatever
    // rotation was received.
    if (syncRotation && !TransformSync::IsExactIdentity(netRotation)) {
        target->SetLocalRotation(
            TransformSync::StepToward(target->LocalRotation(), netRotation, kFollowFactor));
    }
    if (syncScale) target->SetLocalScale(netLocalScale);
}

void ChildTransform::SyncControlTransform() {
    platform::Transform* target = Target();
    if (target == nullptr) return;
    if (syncPosition) target->SetLocalPosition(netPosition);
    if (syncRotation) target->SetLocalRotation(netRotation);
    if (syncScale) target->SetLocalScale(netLocalScale);
}

// The operation's direction field supplies the local scale. All three values are stored whatever
// the sync flags say; the flags apply when the pose is written to the transform.
void ChildTransform::TakeReceivedPose(const Share::Operation& opt) {
    netPosition = opt.position;
    netRotation = opt.rotation;
    netLocalScale = opt.direction;
}

}  // namespace Net::Component
