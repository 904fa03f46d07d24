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
    // The block's columns without their scale, read by the branch-per-largest-diagonal routine, so a half
    // turn (trace -1) reads as itself; a block with a zero axis reads as the identity.
    Net::Vector3 scale, translation;
    Net::Quaternion result;
    matrix.Decompose(scale, result, translation);
    return result;
}

void EntityTransform::rotation(const Net::Quaternion& value) {
    Matrix4Utils::Rotate(matrix, value);
}

platform::Vector3 EntityTransform::localScale() const {
    // The lengths of the axis columns (a row mixes the axes once the block is rotated); a mirrored block
    // reads a negative x.
    Net::Vector3 scale, translation;
    Net::Quaternion turned;
    matrix.Decompose(scale, turned, translation);
    return scale;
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
    // The rotation whose forward axis points at the target: the basis itself, not a view matrix (whose
    // rows are that basis, so reading it as a rotation turns the other way).
    const Net::Vector3 forward = Net::Vector3::Normalize(worldPosition - position());
    if (forward.sqrMagnitude() == 0) return;  // looking at its own position: nothing to turn to
    const Net::Vector3 right = Net::Vector3::Normalize(Net::Vector3::Cross(worldUp, forward));
    if (right.sqrMagnitude() == 0) {
        // Straight along the up direction: no roll to keep, the shortest turn of forward.
        rotation(Net::Quaternion::FromToRotation(Net::Vector3(0, 0, 1), forward));
        return;
    }
    Net::Matrix4x4 basis = Net::Matrix4x4::identityMatrix;
    basis.right(right);
    basis.up(Net::Vector3::Cross(forward, right));
    basis.forward(forward);
    rotation(Net::Quaternion::MatrixToQuaternion(basis));
}

}  // namespace Net::Component
