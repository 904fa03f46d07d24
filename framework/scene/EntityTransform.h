#pragma once

#include "framework/base/math/Matrix4x4.h"
#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"
#include "platform/engine/EngineMath.h"

namespace Net::Component {

// The pose of an entity held as one 4x4 matrix, with the accessors and operations of a scene transform,
// for code that needs a transform without a scene object. Translation is the column (m03, m13, m23);
// the upper-left 3x3 block holds rotation and any scale, its columns the right, up and forward axes.
// Writing a rotation replaces the whole block, so any scale there is lost. A value; any thread.
class EntityTransform {
public:
    // The identity pose.
    EntityTransform();
    // The rotation block of `rotation`, the translation `position`, bottom row (0, 0, 0, 1).
    EntityTransform(const Net::Vector3& position, const Net::Quaternion& rotation);

    Net::Vector3 position() const;
    void position(const Net::Vector3& value);
    Net::Quaternion rotation() const;
    void rotation(const Net::Quaternion& value);
    // The lengths of the axis columns of the 3x3 block.
    platform::Vector3 localScale() const;
    platform::Quaternion localRotation() const;
    void localRotation(const platform::Quaternion& value);
    // Degrees.
    Net::Vector3 eulerAngles() const;
    void eulerAngles(const Net::Vector3& value);

    Net::Vector3 right() const { return matrix.right(); }
    Net::Vector3 left() const { return matrix.left(); }
    Net::Vector3 up() const { return matrix.up(); }
    Net::Vector3 down() const { return matrix.down(); }
    Net::Vector3 forward() const { return matrix.forward(); }
    Net::Vector3 back() const { return matrix.back(); }
    void right(const Net::Vector3& value) { matrix.right(value); }
    void left(const Net::Vector3& value) { matrix.left(value); }
    void up(const Net::Vector3& value) { matrix.up(value); }
    void down(const Net::Vector3& value) { matrix.down(value); }
    void forward(const Net::Vector3& value) { matrix.forward(value); }
    void back(const Net::Vector3& value) { matrix.back(value); }

    // Along the object's own axes (scaled by the 3x3 block), or along the world's.
    void Translate(float x, float y, float z) { Translate(Net::Vector3(x, y, z), platform::Space::Self); }
    void Translate(const Net::Vector3& direction) { Translate(direction, platform::Space::Self); }
    void Translate(const Net::Vector3& translation, platform::Space relativeTo);
    // Euler angles in degrees, about the object's own axes (the block's scale kept) or the world's (the
    // block becomes a pure rotation).
    void Rotate(const Net::Vector3& eulers, platform::Space relativeTo);
    void Rotate(const Net::Vector3& eulers) { Rotate(eulers, platform::Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle, platform::Space relativeTo) {
        Rotate(Net::Vector3(xAngle, yAngle, zAngle), relativeTo);
    }
    void Rotate(float xAngle, float yAngle, float zAngle) {
        Rotate(Net::Vector3(xAngle, yAngle, zAngle), platform::Space::Self);
    }
    // Turns the forward axis toward `worldPosition` with `worldUp` as up; the block becomes a pure
    // rotation. A target at the position changes nothing.
    void LookAt(const Net::Vector3& worldPosition, const Net::Vector3& worldUp);
    void LookAt(const Net::Vector3& worldPosition) { LookAt(worldPosition, Net::Vector3::up()); }

    Net::Matrix4x4 matrix;
};

// The same transform under its other name.
class NTransform : public EntityTransform {
public:
    NTransform() = default;
    NTransform(const Net::Vector3& position, const Net::Quaternion& rotation)
        : EntityTransform(position, rotation) {}
};

}  // namespace Net::Component
