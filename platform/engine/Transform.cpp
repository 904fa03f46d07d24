/*
 * Derives world position, rotation and scale by recursing up the parent chain on each call;
 * nothing is cached, so a change to an ancestor shows at the next read. The world setters convert
 * into the parent's space and store only local values.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

namespace platform {

namespace {

// A zero scale has no inverse, so that axis gives 0 instead of an infinity or NaN that SetPosition
// would store.
float SafeDivide(float value, float by) {
    return by == 0 ? 0 : value / by;
}

}  // namespace

Transform* Transform::Parent() const {
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* parent = Parent();
    // The inverse goes on the left because Rotation() multiplies parent by local.
    localRotation_ = parent ? parent->Rotation().Inverse() * world : world;
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale().Scaled(localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scales, rotates, then translates: unrotated at (5,0,0) with scale 2, local (1,0,0) gives
    // (7,0,0).
    return Position() + Rotation() * LossyScale().Scaled(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Vector3 rotated = Rotation().Inverse() * (world - Position());
    const Vector3 scale = LossyScale();
    return {SafeDivide(rotated.x, scale.x), SafeDivide(rotated.y, scale.y), SafeDivide(rotated.z, scale.z)};
}

void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}

}  // namespace platform
