#pragma once

#include <cstdint>

#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"
#include "framework/base/math/Vector4.h"

namespace Net {

// Single-precision 4x4 matrix acting on column vectors (translation in m03, m13, m23). Fields are
// stored column by column; the first digit is the row, the second the column. The matrix-backed
// transform of networked scene objects keeps one. Products sum left to right, never fused. Plain value.
struct Matrix4x4 {
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    static const Matrix4x4 zeroMatrix;
    static const Matrix4x4 identityMatrix;

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m00(column0.x),
          m10(column0.y),
          m20(column0.z),
          m30(column0.w),
          m01(column1.x),
          m11(column1.y),
          m21(column1.z),
          m31(column1.w),
          m02(column2.x),
          m12(column2.y),
          m22(column2.z),
          m32(column2.w),
          m03(column3.x),
          m13(column3.y),
          m23(column3.z),
          m33(column3.w) {}
    // Sixteen values given row by row: m00, m01, m02, m03, m10, ...
    constexpr Matrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                        float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                        float m32, float m33)
        : m00(m00),
          m10(m10),
          m20(m20),
          m30(m30),
          m01(m01),
          m11(m11),
          m21(m21),
          m31(m31),
          m02(m02),
          m12(m12),
          m22(m22),
          m32(m32),
          m03(m03),
          m13(m13),
          m23(m23),
          m33(m33) {}

    static constexpr Matrix4x4 zero();
    static constexpr Matrix4x4 identity();

    // Storage order: 0 = m00, 1 = m10, ..., 15 = m33. [row, column] is [row + 4 * column]; only the
    // resulting index is checked. Outside 0..15: IndexOutOfRangeException "Invalid matrix index!".
    float operator[](int32_t index) const;
    float& operator[](int32_t index);
    float operator()(int32_t row, int32_t column) const { return (*this)[row + column * 4]; }
    float& operator()(int32_t row, int32_t column) { return (*this)[row + column * 4]; }

    // Index 0..3; others throw IndexOutOfRangeException "Invalid column index!" / "Invalid row index!".
    Vector4 GetColumn(int32_t index) const;
    Vector4 GetRow(int32_t index) const;
    void SetColumn(int32_t index, const Vector4& column);
    void SetRow(int32_t index, const Vector4& row);

    // With the perspective divide by the fourth row's result.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine: the fourth row is ignored.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Upper 3x3 only: a direction, no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    bool isIdentity() const;
    // The inverse; the zero matrix when there is none.
    Matrix4x4 inverse() const;
    float Determinant() const;
    // Translation (fourth column), scale (column lengths, negative x for a mirroring matrix) and the
    // rotation of the remaining unit columns. False when a scale is zero.
    bool Decompose(Vector3& scale, Quaternion& rotation, Vector3& translation) const;

    // Basis vectors: right/up/forward are columns 0/1/2; left/down/back their negations. The setters
    // write the three entries of the column (negated for the negating forms).
    Vector3 right() const { return {m00, m10, m20}; }
    Vector3 left() const { return {-m00, -m10, -m20}; }
    Vector3 up() const { return {m01, m11, m21}; }
    Vector3 down() const { return {-m01, -m11, -m21}; }
    Vector3 forward() const { return {m02, m12, m22}; }
    Vector3 back() const { return {-m02, -m12, -m22}; }
    void right(const Vector3& v) { m00 = v.x, m10 = v.y, m20 = v.z; }
    void left(const Vector3& v) { m00 = -v.x, m10 = -v.y, m20 = -v.z; }
    void up(const Vector3& v) { m01 = v.x, m11 = v.y, m21 = v.z; }
    void down(const Vector3& v) { m01 = -v.x, m11 = -v.y, m21 = -v.z; }
    void forward(const Vector3& v) { m02 = v.x, m12 = v.y, m22 = v.z; }
    void back(const Vector3& v) { m02 = -v.x, m12 = -v.y, m22 = -v.z; }

    static Matrix4x4 Scale(const Vector3& vector);
    static Matrix4x4 Translate(const Vector3& vector);
    // The rotation matrix of q as given (not normalised).
    static Matrix4x4 Rotate(const Quaternion& q);
    // Translate(pos) * Rotate(q) * Scale(s).
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
    static Matrix4x4 CreateTranslation(const Vector3& position) { return Translate(position); }
    static Matrix4x4 CreateScale(const Vector3& scales) { return Scale(scales); }
    static Matrix4x4 CreateScale(float scale) { return Scale(Vector3(scale)); }
    static Matrix4x4 CreateOrthographic(float width, float height, float zNearPlane, float zFarPlane);
    static Matrix4x4 CreateLookAt(const Vector3& cameraPosition, const Vector3& cameraTarget,
                                  const Vector3& cameraUpVector);
    static Matrix4x4 CreateFromQuaternion(const Quaternion& q) { return Rotate(q); }
    static Matrix4x4 CreateFromYawPitchRoll(float yaw, float pitch, float roll);
    // Radians, counter-clockwise looking down the axis towards the origin.
    static Matrix4x4 CreateRotationX(float radians);
    static Matrix4x4 CreateRotationY(float radians);
    static Matrix4x4 CreateRotationZ(float radians);
    static Matrix4x4 CreateFromAxisAngle(const Vector3& axis, float angle);
    static Matrix4x4 Transpose(const Matrix4x4& m);
    // False (and a zero result) when the matrix has no inverse.
    static bool Invert(const Matrix4x4& m, Matrix4x4& result);
    static Matrix4x4 Add(const Matrix4x4& a, const Matrix4x4& b);
    static Matrix4x4 Sub(const Matrix4x4& a, const Matrix4x4& b);
    static Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b);
    static Matrix4x4 Multiply(const Matrix4x4& a, float scalar);
    static Vector4 TransformVector4(const Matrix4x4& m, const Vector4& v);
    static Vector3 TransformPosition(const Matrix4x4& m, const Vector3& position) {
        return m.MultiplyPoint3x4(position);
    }
    static Vector3 TransformDirection(const Matrix4x4& m, const Vector3& direction) {
        return m.MultiplyVector(direction);
    }
};

inline constexpr Matrix4x4 Matrix4x4::zeroMatrix{};
inline constexpr Matrix4x4 Matrix4x4::identityMatrix{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0),
                                                     Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};
constexpr Matrix4x4 Matrix4x4::zero() {
    return zeroMatrix;
}
constexpr Matrix4x4 Matrix4x4::identity() {
    return identityMatrix;
}

// Entry (i, j) = ((lhs.mi0*rhs.m0j + lhs.mi1*rhs.m1j) + lhs.mi2*rhs.m2j) + lhs.mi3*rhs.m3j.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector);
inline Matrix4x4 operator+(const Matrix4x4& a, const Matrix4x4& b) {
    return Matrix4x4::Add(a, b);
}
inline Matrix4x4 operator-(const Matrix4x4& a, const Matrix4x4& b) {
    return Matrix4x4::Sub(a, b);
}
Matrix4x4 operator-(const Matrix4x4& m);
// Exact comparison of all sixteen entries.
bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs);
inline bool operator!=(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    return !(lhs == rhs);
}

}  // namespace Net
