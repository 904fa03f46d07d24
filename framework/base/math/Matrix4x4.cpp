/*
 * Builds, combines, inverts and takes apart the 4x4 matrices used for object and camera
 * transforms. Indexed access goes through one table of member pointers in storage order, and the
 * entry-by-entry operations fill a new matrix through that same table. Rotations pass to and from
 * Quaternion, which calls back into this code for its own conversions, so the signs in Rotate and
 * in MatrixToQuaternion have to stay matched. Nothing is cached between calls.
 */
#include "framework/base/math/Matrix4x4.h"

#include <cmath>

#include "framework/base/math/Mathf.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

// Storage order of the sixteen fields.
constexpr float Matrix4x4::*kFields[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
    &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

// Calls f with each storage index in turn and collects the values in a separate local, so an
// assignment such as a = a * b reads the old a throughout.
template <typename F>
Matrix4x4 EachEntry(F f) {
    Matrix4x4 result;
    for (int32_t i = 0; i < 16; i++) result.*kFields[i] = f(i);
    return result;
}

}  // namespace

// The cast lets both overloads share one range check and lookup; the entry is returned by value,
// so nothing is written.
float Matrix4x4::operator[](int32_t index) const {
    return const_cast<Matrix4x4&>(*this)[index];
}

float& Matrix4x4::operator[](int32_t index) {
    if (index < 0 || index >= 16) throw platform::IndexOutOfRangeException("Invalid matrix index!");
    return this->*kFields[index];
}

Vector4 Matrix4x4::GetColumn(int32_t index) const {
    if (index < 0 || index >= 4) throw platform::IndexOutOfRangeException("Invalid column index!");
    // A column is contiguous in storage: column 2 starts at 8 and covers m02, m12, m22, m32.
    const int32_t base = index * 4;
    return {(*this)[base], (*this)[base + 1], (*this)[base + 2], (*this)[base + 3]};
}

Vector4 Matrix4x4::GetRow(int32_t index) const {
    if (index < 0 || index >= 4) throw platform::IndexOutOfRangeException("Invalid row index!");
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int32_t index, const Vector4& column) {
    if (index < 0 || index >= 4) throw platform::IndexOutOfRangeException("Invalid column index!");
    for (int32_t row = 0; row < 4; row++) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int32_t index, const Vector4& row) {
    // Has to come before the loop, because operator() checks only the combined index: row 4 would
    // map to 4, 8 and 12 and overwrite m01, m02 and m03 before column 3 reached 16 and threw.
    if (index < 0 || index >= 4) throw platform::IndexOutOfRangeException("Invalid row index!");
    for (int32_t column = 0; column < 4; column++) (*this)(index, column) = row[column];
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector3 v = MultiplyPoint3x4(p);
    // For an affine matrix this is 1 and the divide changes nothing. With m33 = 2 on an otherwise
    // identity matrix, (4, 6, 8) becomes (2, 3, 4). A point for which w is 0 yields infinities or
    // NaN.
    float w = ((m30 * p.x + m31 * p.y) + m32 * p.z) + m33;
    w = 1.0f / w;
    return {v.x * w, v.y * w, v.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {((m00 * p.x + m01 * p.y) + m02 * p.z) + m03, ((m10 * p.x + m11 * p.y) + m12 * p.z) + m13,
            ((m20 * p.x + m21 * p.y) + m22 * p.z) + m23};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {(m00 * v.x + m01 * v.y) + m02 * v.z, (m10 * v.x + m11 * v.y) + m12 * v.z,
            (m20 * v.x + m21 * v.y) + m22 * v.z};
}

// No tolerance: a product that misses the identity by one rounding step is not reported as
// identity.
bool Matrix4x4::isIdentity() const {
    return *this == identityMatrix;
}

float Matrix4x4::Determinant() const {
    // Expansion along the first row with 2x2 minors of the lower two rows.
    const float s0 = m20 * m31 - m21 * m30, s1 = m20 * m32 - m22 * m30, s2 = m20 * m33 - m23 * m30;
    const float s3 = m21 * m32 - m22 * m31, s4 = m21 * m33 - m23 * m31, s5 = m22 * m33 - m23 * m32;
    // c0 to c3 are the 3x3 minors left after striking row 0 and one column; their signs alternate
    // in the final sum.
    const float c0 = (m11 * s5 - m12 * s4) + m13 * s3;
    const float c1 = (m10 * s5 - m12 * s2) + m13 * s1;
    const float c2 = (m10 * s4 - m11 * s2) + m13 * s0;
    const float c3 = (m10 * s3 - m11 * s1) + m12 * s0;
    return ((m00 * c0 - m01 * c1) + m02 * c2) - m03 * c3;
}

// Divides the adjugate by the determinant. The a terms come from rows 0 and 1, the b terms from
// rows 2 and 3, and both the determinant and the sixteen cofactors reuse them. The new matrix is
// complete before it is assigned, so result may be the same object as m.
bool Matrix4x4::Invert(const Matrix4x4& m, Matrix4x4& result) {
    // Cofactors from the 2x2 minors of the upper and lower row pairs.
    const float a0 = m.m00 * m.m11 - m.m01 * m.m10, a1 = m.m00 * m.m12 - m.m02 * m.m10;
    const float a2 = m.m00 * m.m13 - m.m03 * m.m10, a3 = m.m01 * m.m12 - m.m02 * m.m11;
    const float a4 = m.m01 * m.m13 - m.m03 * m.m11, a5 = m.m02 * m.m13 - m.m03 * m.m12;
    const float b0 = m.m20 * m.m31 - m.m21 * m.m30, b1 = m.m20 * m.m32 - m.m22 * m.m30;
    const float b2 = m.m20 * m.m33 - m.m23 * m.m30, b3 = m.m21 * m.m32 - m.m22 * m.m31;
    const float b4 = m.m21 * m.m33 - m.m23 * m.m31, b5 = m.m22 * m.m33 - m.m23 * m.m32;
    const float det = ((((a0 * b5 - a1 * b4) + a2 * b3) + a3 * b2) - a4 * b1) + a5 * b0;
    // Only an exact zero, an infinity or NaN counts as not invertible; a nearly singular matrix is
    // still inverted, with large entries.
    if (det == 0.0f || !std::isfinite(det)) {
        result = zeroMatrix;
        return false;
    }
    const float inv = 1.0f / det;
    result = Matrix4x4(
        ((m.m11 * b5 - m.m12 * b4) + m.m13 * b3) * inv, ((-m.m01 * b5 + m.m02 * b4) - m.m03 * b3) * inv,
        ((m.m31 * a5 - m.m32 * a4) + m.m33 * a3) * inv, ((-m.m21 * a5 + m.m22 * a4) - m.m23 * a3) * inv,
        ((-m.m10 * b5 + m.m12 * b2) - m.m13 * b1) * inv, ((m.m00 * b5 - m.m02 * b2) + m.m03 * b1) * inv,
        ((-m.m30 * a5 + m.m32 * a2) - m.m33 * a1) * inv, ((m.m20 * a5 - m.m22 * a2) + m.m23 * a1) * inv,
        ((m.m10 * b4 - m.m11 * b2) + m.m13 * b0) * inv, ((-m.m00 * b4 + m.m01 * b2) - m.m03 * b0) * inv,
        ((m.m30 * a4 - m.m31 * a2) + m.m33 * a0) * inv, ((-m.m20 * a4 + m.m21 * a2) - m.m23 * a0) * inv,
        ((-m.m10 * b3 + m.m11 * b1) - m.m12 * b0) * inv, ((m.m00 * b3 - m.m01 * b1) + m.m02 * b0) * inv,
        ((-m.m30 * a3 + m.m31 * a1) - m.m32 * a0) * inv, ((m.m20 * a3 - m.m21 * a1) + m.m22 * a0) * inv);
    return true;
}

Matrix4x4 Matrix4x4::inverse() const {
    Matrix4x4 result;
    // The returned flag can be dropped because Invert has already stored the zero matrix on
    // failure.
    Invert(*this, result);
    return result;
}

// Translation and scale are written even when the result is false; only the rotation then falls
// back to the identity. Shear is not reported, and columns that are not perpendicular give no
// exact rotation.
bool Matrix4x4::Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) const {
    translation = Vector3(m03, m13, m23);
    Vector3 columns[3] = {right(), up(), forward()};
    scale = Vector3(columns[0].magnitude(), columns[1].magnitude(), columns[2].magnitude());
    // Lengths are never negative, so a mirroring has to be put back on one axis. diag(2, -3, 4)
    // has determinant -24 and gives scale (-2, 3, 4) with a half turn about z as the rotation.
    if (Determinant() < 0.0f) scale.x = -scale.x;
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        rotation = Quaternion::identityQuaternion;
        return false;
    }
    Matrix4x4 pure = identityMatrix;
    // Dividing by the signed scale also flips a mirrored x column, leaving a proper rotation,
    // which MatrixToQuaternion requires.
    pure.right(columns[0] / scale.x);
    pure.up(columns[1] / scale.y);
    pure.forward(columns[2] / scale.z);
    rotation = Quaternion::MatrixToQuaternion(pure);
    return true;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 m;
    m.m00 = v.x, m.m11 = v.y, m.m22 = v.z, m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 m = identityMatrix;
    m.m03 = v.x, m.m13 = v.y, m.m23 = v.z;
    return m;
}

// Expects a unit quaternion. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives zz = wz = 1,
// hence m00 = 0, m10 = 1 and m01 = -1: x turns into y. The zero quaternion gives the identity.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    m.m00 = 1.0f - (yy + zz), m.m10 = xy + wz, m.m20 = xz - wy;
    m.m01 = xy - wz, m.m11 = 1.0f - (xx + zz), m.m21 = yz + wx;
    m.m02 = xz + wy, m.m12 = yz - wx, m.m22 = 1.0f - (xx + yy);
    m.m33 = 1.0f;
    return m;
}

// Scaling the columns equals multiplying by a scale matrix on the right, so the scale acts along
// the object's own axes before the rotation, without two full products.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
    Matrix4x4 m = Rotate(q);
    m.right(m.right() * s.x);
    m.up(m.up() * s.y);
    m.forward(m.forward() * s.z);
    m.m03 = pos.x, m.m13 = pos.y, m.m23 = pos.z;
    return m;
}

// Maps z = -zNearPlane to 0 and z = -zFarPlane to 1. With planes 1 and 11, m22 and m23 are both
// -0.1, so z = -11 gives 1.1 - 0.1 = 1. Width, height and the distance between the planes must not
// be zero.
Matrix4x4 Matrix4x4::CreateOrthographic(float width, float height, float zNearPlane, float zFarPlane) {
    Matrix4x4 m = identityMatrix;
    m.m00 = 2.0f / width;
    m.m11 = 2.0f / height;
    m.m22 = 1.0f / (zNearPlane - zFarPlane);
    m.m23 = zNearPlane / (zNearPlane - zFarPlane);
    return m;
}

Matrix4x4 Matrix4x4::CreateLookAt(const Vector3& cameraPosition, const Vector3& cameraTarget,
                                  const Vector3& cameraUpVector) {
    const Vector3 f = Vector3::Normalize(cameraTarget - cameraPosition);
    const Vector3 r = Vector3::Normalize(Vector3::Cross(cameraUpVector, f));
    // Needs no normalising: f and r are already unit length and perpendicular. The operand order
    // here and in r fixes the handedness.
    const Vector3 u = Vector3::Cross(f, r);
    const Vector3& p = cameraPosition;
    // These are columns, so the negated dot products land in the fourth row (m30, m31, m32), not
    // in the fourth column where Translate puts a position.
    return Matrix4x4(Vector4(r.x, r.y, r.z, 0.0f - Vector3::Dot(p, r)),
                     Vector4(u.x, u.y, u.z, 0.0f - Vector3::Dot(p, u)),
                     Vector4(f.x, f.y, f.z, 0.0f - Vector3::Dot(p, f)), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

Matrix4x4 Matrix4x4::CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
    return Rotate(Quaternion::CreateFromYawPitchRoll(yaw, pitch, roll));
}

Matrix4x4 Matrix4x4::CreateRotationX(float radians) {
    const float c = Mathf::Cos(radians), s = Mathf::Sin(radians);
    Matrix4x4 m = identityMatrix;
    m.m11 = c, m.m12 = -s, m.m21 = s, m.m22 = c;
    return m;
}

Matrix4x4 Matrix4x4::CreateRotationY(float radians) {
    const float c = Mathf::Cos(radians), s = Mathf::Sin(radians);
    Matrix4x4 m = identityMatrix;
    // The sine signs are mirrored compared with the X and Z forms because a positive turn about y
    // carries z towards x: at a quarter turn, (0, 0, 1) becomes (1, 0, 0).
    m.m00 = c, m.m02 = s, m.m20 = -s, m.m22 = c;
    return m;
}

Matrix4x4 Matrix4x4::CreateRotationZ(float radians) {
    const float c = Mathf::Cos(radians), s = Mathf::Sin(radians);
    Matrix4x4 m = identityMatrix;
    m.m00 = c, m.m01 = -s, m.m10 = s, m.m11 = c;
    return m;
}

Matrix4x4 Matrix4x4::CreateFromAxisAngle(const Vector3& axis, float angle) {
    return Rotate(Quaternion::CreateFromAxisAngle(axis, angle));
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m) {
    // i / 4 is the column and i % 4 the row of the entry being filled, used here the other way
    // round: i = 4 fills m01 from m10.
    return EachEntry([&](int32_t i) { return m(i / 4, i % 4); });
}

Matrix4x4 Matrix4x4::Add(const Matrix4x4& a, const Matrix4x4& b) {
    return EachEntry([&](int32_t i) { return a[i] + b[i]; });
}

Matrix4x4 Matrix4x4::Sub(const Matrix4x4& a, const Matrix4x4& b) {
    return EachEntry([&](int32_t i) { return a[i] - b[i]; });
}

Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& a, const Matrix4x4& b) {
    return a * b;
}

// Scales m33 as well, so MultiplyPoint on the scaled matrix divides the factor out again, while
// MultiplyPoint3x4 does not.
Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& a, float scalar) {
    return EachEntry([&](int32_t i) { return a[i] * scalar; });
}

Vector4 Matrix4x4::TransformVector4(const Matrix4x4& m, const Vector4& v) {
    return m * v;
}

// The product applies rhs first, then lhs. The brackets fix the order of the additions; regrouping
// them can change the last bits.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    return EachEntry([&](int32_t index) {
        // Splits the storage index into row i and column j: index 6 is row 2, column 1, the entry
        // m21.
        const int32_t i = index % 4, j = index / 4;
        return ((lhs(i, 0) * rhs(0, j) + lhs(i, 1) * rhs(1, j)) + lhs(i, 2) * rhs(2, j)) +
               lhs(i, 3) * rhs(3, j);
    });
}

// v.w decides how much translation enters: 1 treats v as a point, 0 as a direction. There is no
// divide by the resulting w.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {((m.m00 * v.x + m.m01 * v.y) + m.m02 * v.z) + m.m03 * v.w,
            ((m.m10 * v.x + m.m11 * v.y) + m.m12 * v.z) + m.m13 * v.w,
            ((m.m20 * v.x + m.m21 * v.y) + m.m22 * v.z) + m.m23 * v.w,
            ((m.m30 * v.x + m.m31 * v.y) + m.m32 * v.z) + m.m33 * v.w};
}

Matrix4x4 operator-(const Matrix4x4& m) {
    return EachEntry([&](int32_t i) { return -m[i]; });
}

// A matrix holding NaN is unequal even to itself, while 0 and -0 compare equal.
bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    for (int32_t i = 0; i < 16; i++)
        if (lhs[i] != rhs[i]) return false;
    return true;
}

}  // namespace Net
