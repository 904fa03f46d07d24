#pragma once

#include <cstdint>
#include <limits>

#include "framework/base/math/Vector2.h"
#include "platform/engine/EngineMath.h"

namespace Net {

// Single-precision 3D vector of the framework: positions, directions, scales and Euler angles. Sums of
// several terms are evaluated left to right and never fused, so both peers compute the same bits. Its
// == is tolerant (squared distance below 0.03) and decides what the operation binder sends. Plain value.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static constexpr float kEpsilon = 1e-5f;
    static constexpr float epsilon = 1e-5f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;
    static constexpr float k1OverSqrt2 = 0.707106829f;

    static const Vector3 zeroVector, oneVector, upVector, downVector, leftVector, rightVector, forwardVector,
        backVector, positiveInfinityVector, negativeInfinityVector;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector3(float x, float y) : x(x), y(y), z(0) {}
    constexpr explicit Vector3(float value) : x(value), y(value), z(value) {}
    constexpr Vector3(Vector2 v, float z) : x(v.x), y(v.y), z(z) {}
    // To and from the engine's vector: the components copied unchanged.
    constexpr Vector3(const platform::Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: implicit
    constexpr operator platform::Vector3() const { return {x, y, z}; }         // NOLINT: implicit

    static constexpr Vector3 zero();
    static constexpr Vector3 one();
    static constexpr Vector3 up();
    static constexpr Vector3 down();
    static constexpr Vector3 left();
    static constexpr Vector3 right();
    static constexpr Vector3 forward();
    static constexpr Vector3 back();
    static constexpr Vector3 positiveInfinity();
    static constexpr Vector3 negativeInfinity();
    static constexpr Vector3 fwd();

    void Set(float newX, float newY, float newZ) { x = newX, y = newY, z = newZ; }
    // 0 = x, 1 = y, 2 = z; other indexes throw IndexOutOfRangeException.
    float operator[](int32_t index) const;
    float& operator[](int32_t index);

    float magnitude() const;
    float sqrMagnitude() const { return (x * x + y * y) + z * z; }
    Vector3 normalized() const;
    void Normalize();
    float Length() const { return magnitude(); }
    float LengthSquared() const { return sqrMagnitude(); }
    void Scale(const Vector3& scale) { x *= scale.x, y *= scale.y, z *= scale.z; }

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Critically damped approach; `currentVelocity` carries the state between calls. The forms that read
    // the engine's frame time come with the engine layer.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Cross(const Vector3& a, const Vector3& b);
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    // v / |v| when |v| > 1e-5, else the zero vector.
    static Vector3 Normalize(const Vector3& value);
    static float Dot(const Vector3& a, const Vector3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
    // Unsigned angle in degrees.
    static float Angle(const Vector3& from, const Vector3& to);
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Unsigned angle in radians.
    static float AngleBetween(const Vector3& from, const Vector3& to);
    static float Distance(const Vector3& a, const Vector3& b);
    static float DistanceSquared(const Vector3& a, const Vector3& b);
    static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static float magnitudeStatic(const Vector3& v) { return v.magnitude(); }
    static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    static Vector3 Clamp(const Vector3& value, const Vector3& min, const Vector3& max);
    static Vector3 SmoothStep(const Vector3& from, const Vector3& to, float t);
    static Vector3 Hermite(const Vector3& value1, const Vector3& tangent1, const Vector3& value2,
                           const Vector3& tangent2, float amount);
    static Vector3 Negate(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
    static Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 Multiply(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 Multiply(const Vector3& a, const Vector3& b) { return Scale(a, b); }
    static Vector3 Divide(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    static Vector3 Divide(const Vector3& a, const Vector3& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
    // fromThat without its component along excludeThis.
    static Vector3 Exclude(const Vector3& excludeThis, const Vector3& fromThat);
    // A unit vector perpendicular to the unit vector n.
    static Vector3 orthoNormalVectorFast(const Vector3& n);
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);

    // Component comparison under the platform's float equality (NaN equals NaN); exact otherwise.
    bool Equals(const Vector3& other) const;
    int32_t GetHashCode() const;
};

inline constexpr Vector3 Vector3::zeroVector{0, 0, 0};
inline constexpr Vector3 Vector3::oneVector{1, 1, 1};
inline constexpr Vector3 Vector3::upVector{0, 1, 0};
inline constexpr Vector3 Vector3::downVector{0, -1, 0};
inline constexpr Vector3 Vector3::leftVector{-1, 0, 0};
inline constexpr Vector3 Vector3::rightVector{1, 0, 0};
inline constexpr Vector3 Vector3::forwardVector{0, 0, 1};
inline constexpr Vector3 Vector3::backVector{0, 0, -1};
inline constexpr Vector3 Vector3::positiveInfinityVector{std::numeric_limits<float>::infinity()};
inline constexpr Vector3 Vector3::negativeInfinityVector{-std::numeric_limits<float>::infinity()};

constexpr Vector3 Vector3::zero() {
    return zeroVector;
}
constexpr Vector3 Vector3::one() {
    return oneVector;
}
constexpr Vector3 Vector3::up() {
    return upVector;
}
constexpr Vector3 Vector3::down() {
    return downVector;
}
constexpr Vector3 Vector3::left() {
    return leftVector;
}
constexpr Vector3 Vector3::right() {
    return rightVector;
}
constexpr Vector3 Vector3::forward() {
    return forwardVector;
}
constexpr Vector3 Vector3::back() {
    return backVector;
}
constexpr Vector3 Vector3::positiveInfinity() {
    return positiveInfinityVector;
}
constexpr Vector3 Vector3::negativeInfinity() {
    return negativeInfinityVector;
}
constexpr Vector3 Vector3::fwd() {
    return forwardVector;
}

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}
inline Vector3 operator*(const Vector3& a, float d) {
    return {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator*(float d, const Vector3& a) {
    return {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator*(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vector3 operator/(const Vector3& a, float d) {
    return {a.x / d, a.y / d, a.z / d};
}
inline Vector3 operator/(const Vector3& a, const Vector3& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}
inline Vector3& operator+=(Vector3& a, const Vector3& b) {
    return a = a + b;
}
inline Vector3& operator-=(Vector3& a, const Vector3& b) {
    return a = a - b;
}

// Tolerant: with d = lhs - rhs, true when (d.x*d.x + d.y*d.y) + d.z*d.z < 0.03f. Not transitive, so a
// Vector3 is no key for ordered or hashed containers. != is exactly its negation.
inline bool operator==(const Vector3& lhs, const Vector3& rhs) {
    const float dx = lhs.x - rhs.x;
    const float dy = lhs.y - rhs.y;
    const float dz = lhs.z - rhs.z;
    return (dx * dx + dy * dy) + dz * dz < 0.03f;
}
inline bool operator!=(const Vector3& lhs, const Vector3& rhs) {
    return !(lhs == rhs);
}

// Mixed arithmetic with the engine's vector: component-wise, the result of the left operand's type.
// Exact-match overloads, so that neither side's own operators are reached through a conversion.
inline Vector3 operator+(const Vector3& a, const platform::Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const platform::Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(const Vector3& a, const platform::Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vector3 operator/(const Vector3& a, const platform::Vector3& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}
inline platform::Vector3 operator+(const platform::Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline platform::Vector3 operator-(const platform::Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline platform::Vector3 operator*(const platform::Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline platform::Vector3 operator/(const platform::Vector3& a, const Vector3& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

// Engine vector against framework vector: far stricter than Vector3 == Vector3, the squared distance
// must stay below 9.99999944e-11f (1e-5 squared), so that movement of the engine's node is seen. The
// transform synchronisers detect movement with it. The test is symmetric, so both orders are given.
inline bool operator==(const platform::Vector3& lhs, const Vector3& rhs) {
    const float dx = lhs.x - rhs.x;
    const float dy = lhs.y - rhs.y;
    const float dz = lhs.z - rhs.z;
    return (dx * dx + dy * dy) + dz * dz < 9.99999944e-11f;
}
inline bool operator!=(const platform::Vector3& lhs, const Vector3& rhs) {
    return !(lhs == rhs);
}
inline bool operator==(const Vector3& lhs, const platform::Vector3& rhs) {
    return rhs == lhs;
}
inline bool operator!=(const Vector3& lhs, const platform::Vector3& rhs) {
    return !(rhs == lhs);
}

}  // namespace Net
