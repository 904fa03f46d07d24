#include "framework/scene/EntityTransform.h"

#include "framework/base/math/Matrix4Utils.h"

namespace Net::Component {

EntityTransform::EntityTransform() : matrix(Matrix4Utils::GetPosition(Net::Vector3::zero())) {}

EntityTransform::EntityTransform(const Net::Vector3& position, const Net::Quaternion& rotation) {
    Matrix4Utils::SetPosition(matrix, position);
    Matrix4Utils::Rotate(matrix, rotation);
}

Net::Vector3 EntityTransform::position() const {
    return Matrix4Utils::GetPosition(matrix);
}

void EntityTransform::position(const Net::Vector3& value) {
    Matrix4Utils::SetPosition(matrix, value);
}

Net::Quaternion EntityTransform::rotation() const {
    return Matrix4Utils::GetRotation(matrix);
}

void EntityTransform::rotation(const Net::Quaternion& value) {
    Matrix4Utils::Rotate(matrix, value);
}

platform::Vector3 EntityTransform::localScale() const {
    return Matrix4Utils::GetScale(matrix);
}

platform::Quaternion EntityTransform::localRotation() const {
    return rotation();
}

void EntityTransform::localRotation(const platform::Quaternion& value) {
    rotation(Net::Quaternion(value));
}

Net::Vector3 EntityTransform::eulerAngles() const {
    return rotation().eulerAngles();
}

void EntityTransform::eulerAngles(const Net::Vector3& value) {
    rotation(Net::Quaternion::Euler(value));
}

void EntityTransform::Translate(const Net::Vector3& translation, platform::Space relativeTo) {
    if (relativeTo == platform::Space::World) {
        position(position() + translation);
        return;
    }
    matrix = matrix * Net::Matrix4x4::Translate(translation);
}

void EntityTransform::Rotate(const Net::Vector3& eulers, platform::Space relativeTo) {
    const Net::Quaternion q = Net::Quaternion::Euler(eulers);
    if (relativeTo == platform::Space::Self) {
        matrix = matrix * Net::Matrix4x4::Rotate(q);
        return;
    }
    const Net::Quaternion r = rotation();
    const Net::Quaternion turned = r * ((Net::Quaternion::Inverse(r) * q) * r);
    // The rotation read from a scaled block is not of unit length; written as it is, the block would
    // be neither the old scale nor a rotation.
    rotation(Net::Quaternion::Normalize(turned));
}

void EntityTransform::LookAt(const Net::Vector3& worldPosition, const Net::Vector3& worldUp) {
    rotation(Net::Quaternion::LookRotation(position(), worldPosition, worldUp));
}

}  // namespace Net::Component
