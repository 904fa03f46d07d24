#pragma once

#include <cstdint>

#include "framework/base/math/Vector3.h"

namespace Net {

struct Matrix4x4;

// Single-precision rotation of the framework (x, y, z, w). Its == is exact per component and decides
// whether the operation binder sends a rotation; products, Euler and eulerAngles follow the peer's
// evaluation order bit for bit. Angles of Euler/eulerAngles are degrees; those of the Create* forms
// and the (angle, axis) and (yaw, pitch, roll) constructors are radians. Plain value.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    static constexpr float kEpsilon = 1e-6f;
    static const Quaternion identityQuaternion;
    static const Quaternion zero;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    Quaternion(float angle, const Vector3& axis);
    // The rotation whose matrix has these three vectors as its columns.
    Quaternion(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    Quaternion(float yaw, float pitch, float roll);
    // To and from the engine's rotation: the components copied unchanged, not normalised.
    constexpr Quaternion(const platform::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT
    constexpr operator platform::Quaternion() const { return {x, y, z, w}; }                 // NOLINT

    static constexpr Quaternion identity();

    void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }
    // 0 = x ... 3 = w; other indexes throw IndexOutOfRangeException.
    float operator[](int32_t index) const;
    float& operator[](int32_t index);

    // Degrees, each in [0, 360].
    Vector3 eulerAngles() const;
    void eulerAngles(const Vector3& value) { *this = Euler(value); }
    void Normalize() { *this = Normalize(*this); }
    Quaternion normalized() const { return Normalize(*this); }
    float Length() const;
    float LengthSquared() const { return ((x * x + y * y) + z * z) + w * w; }
    void Conjugate() { *this = Conjugate(*this); }

    // Rotation by the Euler angles in degrees: z first, then x, then y.
    static Quaternion Euler(const Vector3& euler);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    // Conjugate divided by the squared norm (the norm summed in double precision).
    static Quaternion Inverse(const Quaternion& rotation);
    // The rotation of the view from cameraPosition towards cameraTarget (see CreateLookAt).
    static Quaternion LookRotation(const Vector3& cameraPosition, const Vector3& cameraTarget,
                                   const Vector3& cameraUpVector);
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    static Quaternion CreateFromAxisAngle(const Vector3& axis, float angle);
    static Quaternion CreateFromYawPitchRoll(float yaw, float pitch, float roll);
    static Quaternion CreateFromRotationMatrix(const Matrix4x4& matrix);
    // Columns: right, up, forward of the view, each with its negated dot with the position below.
    static Matrix4x4 CreateLookAt(const Vector3& cameraPosition, const Vector3& cameraTarget,
                                  const Vector3& cameraUpVector);
    // The rotation matrix of q, unnormalised (as Matrix4x4::Rotate).
    static Matrix4x4 QuaternionToMatrix(const Quaternion& q);
    // Angle triple in radians (x from -m12, y and z by atan2), not yet wrapped.
    static Vector3 MatrixToEuler(const Matrix4x4& m);
    static Quaternion MatrixToQuaternion(const Matrix4x4& m);
    static float Dot(const Quaternion& a, const Quaternion& b);
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    // Identity for a length below Mathf::Epsilon.
    static Quaternion Normalize(const Quaternion& q);
    static Quaternion Conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Negate(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }
    static Quaternion Sub(const Quaternion& a, const Quaternion& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    // The point rotated by the rotation.
    static Vector3 Rotate(const Quaternion& rotation, const Vector3& point);
    static Quaternion Multiply(const Quaternion& lhs, const Quaternion& rhs);
    // dot > 0.999999f: the test of the mixed equality with the engine's rotation.
    static bool IsEqualUsingDot(float dot) { return dot > 1.0f - kEpsilon; }
    // Euler angles moved into the range just below 0 to just below 360.
    static Vector3 Internal_MakePositive(Vector3 euler);

    // Component comparison under the platform's float equality (NaN equals NaN).
    bool Equals(const Quaternion& other) const;
    int32_t GetHashCode() const;
};

inline constexpr Quaternion Quaternion::identityQuaternion{0, 0, 0, 1};
inline constexpr Quaternion Quaternion::zero{0, 0, 0, 0};
constexpr Quaternion Quaternion::identity() {
    return identityQuaternion;
}

// Hamilton product, each component summed left to right.
Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs);
inline Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
    return Quaternion::Rotate(rotation, point);
}
inline Quaternion operator-(const Quaternion& q) {
    return Quaternion::Negate(q);
}
inline Quaternion operator-(const Quaternion& a, const Quaternion& b) {
    return Quaternion::Sub(a, b);
}
// Exact: each component equal under IEEE comparison (NaN never equal). != is its negation.
inline bool operator==(const Quaternion& lhs, const Quaternion& rhs) {
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.z == rhs.z && lhs.w == rhs.w;
}
inline bool operator!=(const Quaternion& lhs, const Quaternion& rhs) {
    return !(lhs == rhs);
}

// Engine rotation against framework rotation, either order: equal when the dot product exceeds
// 0.999999f (IsEqualUsingDot), so a rotation the engine renormalised still matches its source.
inline bool operator==(const platform::Quaternion& lhs, const Quaternion& rhs) {
    return Quaternion::IsEqualUsingDot(Quaternion::Dot(Quaternion(lhs), rhs));
}
inline bool operator!=(const platform::Quaternion& lhs, const Quaternion& rhs) {
    return !(lhs == rhs);
}
inline bool operator==(const Quaternion& lhs, const platform::Quaternion& rhs) {
    return Quaternion::IsEqualUsingDot(Quaternion::Dot(lhs, Quaternion(rhs)));
}
inline bool operator!=(const Quaternion& lhs, const platform::Quaternion& rhs) {
    return !(lhs == rhs);
}

}  // namespace Net
