/*
 * Builds and takes apart 4x4 transforms whose translation sits in the fourth column (m03, m13,
 * m23) and whose rotation fills the upper 3x3 block. The writers change a given matrix in place,
 * and the readers replace NaN results with zeros in position and rotation.
 */
#include "framework/base/math/Matrix4Utils.h"

#include <cmath>

#include "framework/base/math/Mathf.h"

namespace Net::Component {

Matrix4x4 Matrix4Utils::GetPosition(const Vector3& position) {
    Matrix4x4 m = Matrix4x4::identityMatrix;
    SetPosition(m, position);
    return m;
}

Matrix4x4 Matrix4Utils::GetPosition(const Matrix4x4& /*self*/, const Vector3& position) {
    return GetPosition(position);
}

void Matrix4Utils::SetPosition(Matrix4x4& matrix, const Vector3& position) {
    matrix.m03 = position.x;
    matrix.m13 = position.y;
    matrix.m23 = position.z;
}

Quaternion Matrix4Utils::GetRotation(const Matrix4x4& m) {
    // One plus the trace equals 4w² for a pure rotation, so the block must carry no scale. A 90
    // degree turn about z gives t = 2, w = 0.707, d = 2.828 and z = 2 / 2.828 = 0.707.
    const float t = ((m.m00 + 1.0f) + m.m11) + m.m22;
    const float w = Mathf::Sqrt(t) * 0.5f;
    const float d = w * 4.0f;
    const float x = (m.m21 - m.m12) / d;
    const float y = (m.m02 - m.m20) / d;
    const float z = (m.m10 - m.m01) / d;
    // One NaN component discards the whole rotation; the result is then the all-zero quaternion,
    // not the identity.
    if (std::isnan(w) || std::isnan(x) || std::isnan(y) || std::isnan(z)) return {0, 0, 0, 0};
    return {x, y, z, w};
}

Vector3 Matrix4Utils::GetPosition(const Matrix4x4& m) {
    // Checked per component, so one NaN does not cost the other two; infinities pass through.
    auto orZero = [](float v) { return std::isnan(v) ? 0.0f : v; };
    return {orZero(m.m03), orZero(m.m13), orZero(m.m23)};
}

Vector3 Matrix4Utils::GetScale(const Matrix4x4& m) {
    return {Mathf::Sqrt((m.m00 * m.m00 + m.m01 * m.m01) + m.m02 * m.m02),
            Mathf::Sqrt((m.m10 * m.m10 + m.m11 * m.m11) + m.m12 * m.m12),
            Mathf::Sqrt((m.m20 * m.m20 + m.m21 * m.m21) + m.m22 * m.m22)};
}

// Replaces the upper 3x3 block instead of multiplying into it, so earlier rotation and scale are
// lost while the translation column stays.
void Matrix4Utils::Rotate(Matrix4x4& self, const Quaternion& q) {
    const Matrix4x4 r = Matrix4x4::Rotate(q);
    self.m00 = r.m00, self.m01 = r.m01, self.m02 = r.m02;
    self.m10 = r.m10, self.m11 = r.m11, self.m12 = r.m12;
    self.m20 = r.m20, self.m21 = r.m21, self.m22 = r.m22;
    self.m33 = 1.0f;
}

}  // namespace Net::Component
