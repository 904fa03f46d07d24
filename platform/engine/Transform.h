#pragma once

#include "platform/engine/EngineMath.h"

namespace platform {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the world values derived
// from the parent chain (scale combines component-wise, so skew from rotated non-uniform parents is not
// represented). Every scene object has exactly one. Main thread only.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return *owner_; }
    // The parent's transform, or null for a root object.
    Transform* Parent() const;

    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& value) { localPosition_ = value; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value) { localRotation_ = value; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& value) { localScale_ = value; }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    // The world scale (product of the local scales up the chain).
    Vector3 LossyScale() const;

    // A point from local space to world space, and back.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Copies local values from another transform (object cloning).
    void CopyLocalFrom(const Transform& other);

private:
    SceneObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace platform
