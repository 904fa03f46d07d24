#pragma once

#include "framework/base/math/Matrix4x4.h"
#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"

namespace Net::Component {

// Reads and writes position, rotation and scale of a Matrix4x4, for the matrix-backed transform of
// networked scene objects. Stateless; any thread.
struct Matrix4Utils {
    Matrix4Utils() = delete;

    // The identity with the position in m03, m13, m23.
    static Matrix4x4 GetPosition(const Vector3& position);
    // The same matrix; `self` does not enter the result.
    static Matrix4x4 GetPosition(const Matrix4x4& self, const Vector3& position);
    // Writes m03, m13, m23 and nothing else.
    static void SetPosition(Matrix4x4& matrix, const Vector3& position);
    // From the trace: (0, 0, 0, 0) when any component comes out NaN; infinities pass through.
    static Quaternion GetRotation(const Matrix4x4& m);
    // (m03, m13, m23), each NaN read as 0.
    static Vector3 GetPosition(const Matrix4x4& m);
    // The lengths of the three rows of the upper 3x3 block.
    static Vector3 GetScale(const Matrix4x4& m);
    // Writes the nine rotation entries of Matrix4x4::Rotate(q) and m33 = 1; the translation survives.
    static void Rotate(Matrix4x4& self, const Quaternion& q);
};

}  // namespace Net::Component
