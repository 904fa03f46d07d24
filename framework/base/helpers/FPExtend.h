#pragma once

#include "platform/engine/EngineMath.h"
#include "platform/engine/Transform.h"

// Quantising of floats, engine vectors and node moves onto a grid of step 1 / num, so that positions and
// rotations stay on the same grid on every peer. Pure functions on values; the node forms change only
// the node they are given (main thread).
class FPExtend {
public:
    FPExtend() = delete;

    // self snapped toward zero onto the grid: trunc(self * num) / num, in single precision. A product
    // beyond the 32-bit range is already a whole number and is kept as it is (so the value is returned
    // unchanged but for rounding); NaN and infinities pass through as IEEE arithmetic gives them.
    static float ToFloat(float self, float num);
    static platform::Vector3 ToVector3(const platform::Vector3& self, float num);
    // Each component truncated toward zero, still as a float.
    static platform::Vector3 ToVector3Int(const platform::Vector3& self);

    // Moves the node by the local direction (x, y, z) turned into world space, each world step snapped,
    // then snaps the resulting world position.
    static void FPTranslate(platform::Transform& self, const platform::Vector3& dir, float num);
    static void FPTranslate(platform::Transform& self, float x, float y, float z, float num);
    // Rotates the node about its own axes by the Euler angles (degrees), then snaps each component of
    // its world rotation; the result is not renormalised.
    static void FPRotate(platform::Transform& self, float x, float y, float z, float num);
};

// Component-wise product of two engine vectors. Pure; any thread.
class OtherExtend {
public:
    OtherExtend() = delete;

    static platform::Vector3 Multiply(const platform::Vector3& self, const platform::Vector3& value) {
        return {self.x * value.x, self.y * value.y, self.z * value.z};
    }
};
