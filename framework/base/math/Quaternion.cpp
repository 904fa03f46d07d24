/*
 * Creates, combines, interpolates and converts rotations held as quaternions. Euler angles and
 * axis vectors come in through half-angle sines and cosines; the way back to Euler angles runs
 * through a rotation matrix, as do look-at views and axis triples. Most operations expect unit
 * input and do not restore it, with Normalize and Lerp among the exceptions. Since == is exact, a
 * change in the order of operations can make rotations that used to match compare as different.
 */
#include "framework/base/math/Quaternion.h"

#include <cmath>

#include "framework/base/math/FloatHash.h"
#include "framework/base/math/Mathf.h"
#include "framework/base/math/Matrix4Utils.h"
#include "framework/base/math/Matrix4x4.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

constexpr float kTwoPi = 6.28318548f;
constexpr float kHalfPi = 1.57079637f;

}  // namespace

Quaternion::Quaternion(float angle, const Vector3& axis) : Quaternion(CreateFromAxisAngle(axis, angle)) {}

// Only the upper 3x3 block is read by the conversion. The three vectors must be unit length,
// perpendicular and right-handed, because nothing normalises them.
Quaternion::Quaternion(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
    Matrix4x4 m = Matrix4x4::identity();
    m.right(xAxis);
    m.up(yAxis);
    m.forward(zAxis);
    *this = MatrixToQuaternion(m);
}

Quaternion::Quaternion(float yaw, float pitch, float roll)
    : Quaternion(CreateFromYawPitchRoll(yaw, pitch, roll)) {}

float Quaternion::operator[](int32_t index) const {
    return const_cast<Quaternion&>(*this)[index];
}

float& Quaternion::operator[](int32_t index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            throw platform::IndexOutOfRangeException("Invalid Quaternion index!");
    }
}

float Quaternion::Length() const {
    return Mathf::Sqrt(LengthSquared());
}

// The product applies rhs first, then lhs. Swapping the operands changes the signs of the cross
// terms and so the rotation.
Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
    return {((lhs.w * rhs.x + lhs.x * rhs.w) + lhs.y * rhs.z) - lhs.z * rhs.y,
            ((lhs.w * rhs.y + lhs.y * rhs.w) + lhs.z * rhs.x) - lhs.x * rhs.z,
            ((lhs.w * rhs.z + lhs.z * rhs.w) + lhs.x * rhs.y) - lhs.y * rhs.x,
            ((lhs.w * rhs.w - lhs.x * rhs.x) - lhs.y * rhs.y) - lhs.z * rhs.z};
}

Quaternion Quaternion::Multiply(const Quaternion& lhs, const Quaternion& rhs) {
    return lhs * rhs;
}

// Half angles are used because a quaternion holds the sine and cosine of half the turn: (0, 90, 0)
// gives about (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::Euler(const Vector3& euler) {
    const Vector3 r = Mathf::Deg2Rad(euler);
    const float hx = r.x * 0.5f;
    const float hy = r.y * 0.5f;
    const float hz = r.z * 0.5f;
    const Quaternion qx(Mathf::Sin(hx), 0.0f, 0.0f, Mathf::Cos(hx));
    const Quaternion qy(0.0f, Mathf::Sin(hy), 0.0f, Mathf::Cos(hy));
    const Quaternion qz(0.0f, 0.0f, Mathf::Sin(hz), Mathf::Cos(hz));
    // The full product, zero terms included, so signed zeros and NaN come out as the peer's.
    return (qy * qx) * qz;
}

// Wraps in radians, then converts to degrees: -1.5708 becomes 4.7124 and then 270. One turn is
// enough, since the arcsine and arctangents stay within a half turn of zero. A tiny negative angle
// can round up to exactly 360.
Vector3 Quaternion::eulerAngles() const {
    Vector3 v = MatrixToEuler(QuaternionToMatrix(*this));
    for (int32_t i = 0; i < 3; i++) {
        float& c = v[i];
        if (c < 0.0f)
            c += kTwoPi;
        else if (c > kTwoPi)
            c -= kTwoPi;
        c = (c * 180.0f) / 3.14159274f;
    }
    return v;
}

// Inverts the y, x, z order used by Euler, in which m12 is minus the sine of x.
Vector3 Quaternion::MatrixToEuler(const Matrix4x4& m) {
    // At x = -90 degrees, y and z turn about the same line, so z is set to 0 and y carries the
    // whole turn. The negated test also sends a NaN in m12 here, and both early returns keep Asin
    // inside its domain when rounding pushes m12 past 1 or -1.
    if (!(m.m12 < 1.0f)) return {-kHalfPi, Mathf::Atan2(-m.m01, m.m00), 0.0f};
    if (m.m12 <= -1.0f) return {kHalfPi, Mathf::Atan2(m.m01, m.m00), 0.0f};
    return {Mathf::Asin(-m.m12), Mathf::Atan2(m.m02, m.m22), Mathf::Atan2(m.m10, m.m11)};
}

// For a unit quaternion this is just the conjugate. (0, 0, 0, 2) has n = 4 and gives w = 0.5; the
// zero quaternion gives NaN in every component.
Quaternion Quaternion::Inverse(const Quaternion& rotation) {
    const double dx = rotation.x, dy = rotation.y, dz = rotation.z, dw = rotation.w;
    const auto n = static_cast<float>(((dx * dx + dy * dy) + dz * dz) + dw * dw);
    const float k = 1.0f / n;
    return {-rotation.x * k, -rotation.y * k, -rotation.z * k, rotation.w * k};
}

Matrix4x4 Quaternion::CreateLookAt(const Vector3& cameraPosition, const Vector3& cameraTarget,
                                   const Vector3& cameraUpVector) {
    return Matrix4x4::CreateLookAt(cameraPosition, cameraTarget, cameraUpVector);
}

// Uses Matrix4Utils::GetRotation instead of MatrixToQuaternion; the two are not interchangeable,
// as the former is declared to replace a NaN result with (0, 0, 0, 0) while the latter passes NaN
// on.
Quaternion Quaternion::LookRotation(const Vector3& cameraPosition, const Vector3& cameraTarget,
                                    const Vector3& cameraUpVector) {
    return Net::Component::Matrix4Utils::GetRotation(
        CreateLookAt(cameraPosition, cameraTarget, cameraUpVector));
}

Matrix4x4 Quaternion::QuaternionToMatrix(const Quaternion& q) {
    return Matrix4x4::Rotate(q);
}

// Picks the component to take from a square root so that it is never small: s is four times that
// component and at least 2 for a true rotation matrix, which keeps the divisions accurate. Scale
// must be removed beforehand.
Quaternion Quaternion::MatrixToQuaternion(const Matrix4x4& m) {
    const float trace = (m.m00 + m.m11) + m.m22;
    if (trace > 0.0f) {
        const float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        return {(m.m21 - m.m12) / s, (m.m02 - m.m20) / s, (m.m10 - m.m01) / s, 0.25f * s};
    }
    // With no positive trace, the largest diagonal entry decides. A half turn about x, diag(1, -1,
    // -1), has trace -1 and s = 4, giving (1, 0, 0, 0). Ties fall through to a later branch, which
    // serves equally well.
    if (m.m00 > m.m11 && m.m00 > m.m22) {
        const float s = Mathf::Sqrt(((1.0f + m.m00) - m.m11) - m.m22) * 2.0f;
        return {0.25f * s, (m.m01 + m.m10) / s, (m.m02 + m.m20) / s, (m.m21 - m.m12) / s};
    }
    if (m.m11 > m.m22) {
        const float s = Mathf::Sqrt(((1.0f + m.m11) - m.m00) - m.m22) * 2.0f;
        return {(m.m01 + m.m10) / s, 0.25f * s, (m.m12 + m.m21) / s, (m.m02 - m.m20) / s};
    }
    const float s = Mathf::Sqrt(((1.0f + m.m22) - m.m00) - m.m11) * 2.0f;
    return {(m.m02 + m.m20) / s, (m.m12 + m.m21) / s, 0.25f * s, (m.m10 - m.m01) / s};
}

Quaternion Quaternion::CreateFromRotationMatrix(const Matrix4x4& matrix) {
    return MatrixToQuaternion(matrix);
}

// The axis must be unit length; its length otherwise carries over into x, y and z, and the result
// is no longer a unit quaternion.
Quaternion Quaternion::CreateFromAxisAngle(const Vector3& axis, float angle) {
    const float half = angle * 0.5f;
    const float s = Mathf::Sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, Mathf::Cos(half)};
}

// Written-out form of the product in Euler with yaw as y, pitch as x and roll as z, but in
// radians. The grouping differs, so the two may not agree bit for bit.
Quaternion Quaternion::CreateFromYawPitchRoll(float yaw, float pitch, float roll) {
    // Roll about z, then pitch about x, then yaw about y.
    const float sr = Mathf::Sin(roll * 0.5f), cr = Mathf::Cos(roll * 0.5f);
    const float sp = Mathf::Sin(pitch * 0.5f), cp = Mathf::Cos(pitch * 0.5f);
    const float sy = Mathf::Sin(yaw * 0.5f), cy = Mathf::Cos(yaw * 0.5f);
    return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
            cy * cp * cr + sy * sp * sr};
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    const Vector3 from = Vector3::Normalize(fromDirection);
    const Vector3 to = Vector3::Normalize(toDirection);
    const float d = Vector3::Dot(from, to);
    if (d >= 1.0f - kEpsilon) return identityQuaternion;
    // For opposite directions the cross product vanishes and s approaches 0, so the general
    // formula would divide by almost nothing.
    if (d <= -1.0f + kEpsilon) {
        const Vector3 axis = Vector3::orthoNormalVectorFast(from);
        return {axis.x, axis.y, axis.z, 0.0f};  // a half turn about any perpendicular axis
    }
    const Vector3 axis = Vector3::Cross(from, to);
    // s is twice the cosine of half the angle, which gives both parts without trigonometry. From x
    // to y, d = 0 and s = 1.4142, so z = w = 0.7071.
    const float s = Mathf::Sqrt((1.0f + d) * 2.0f);
    const float invs = 1.0f / s;
    return Normalize({axis.x * invs, axis.y * invs, axis.z * invs, s * 0.5f});
}

float Quaternion::Dot(const Quaternion& a, const Quaternion& b) {
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as the same rotation, which limits the result to 180
    // degrees; the cap at 1 keeps Acos in its domain. Rotations closer than about 0.16 degrees
    // report exactly 0.
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return IsEqualUsingDot(dot) ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::_Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float cosOmega = Dot(a, b);
    float sign = 1.0f;
    // Takes the shorter way by negating b's weight. At t = 1 the result is then about -b: the same
    // rotation, yet unequal to b under ==.
    if (cosOmega < 0.0f) {
        cosOmega = -cosOmega;
        sign = -1.0f;
    }
    float s1, s2;
    // Nearly equal rotations have a sine close to 0, so plain linear weights replace the division.
    if (cosOmega > 1.0f - kEpsilon) {
        s1 = 1.0f - t;
        s2 = t * sign;
    } else {
        const float omega = Mathf::Acos(cosOmega);
        const float invSinOmega = 1.0f / Mathf::Sin(omega);
        s1 = Mathf::Sin((1.0f - t) * omega) * invSinOmega;
        s2 = sign * Mathf::Sin(t * omega) * invSinOmega;
    }
    return {s1 * a.x + s2 * b.x, s1 * a.y + s2 * b.y, s1 * a.z + s2 * b.z, s1 * a.w + s2 * b.w};
}

// Blends linearly and renormalises, which follows the same arc as Slerp but not at constant
// angular speed.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    const float t1 = 1.0f - t;
    // Through the shorter way: b is flipped when the two point to opposite hemispheres.
    const float s = Dot(a, b) >= 0.0f ? t : -t;
    return Normalize({t1 * a.x + s * b.x, t1 * a.y + s * b.y, t1 * a.z + s * b.z, t1 * a.w + s * b.w});
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float mag = Mathf::Sqrt(Dot(q, q));
    // Avoids dividing by a vanishing length, so the zero quaternion becomes the identity.
    if (mag < Mathf::Epsilon) return identityQuaternion;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

// Applies the same nine entries as Matrix4x4::Rotate without building a matrix; a sign changed in
// one must be changed in the other.
Vector3 Quaternion::Rotate(const Quaternion& rotation, const Vector3& point) {
    const float x2 = rotation.x * 2.0f, y2 = rotation.y * 2.0f, z2 = rotation.z * 2.0f;
    const float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
    const float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
    const float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
    return {((1.0f - (yy + zz)) * point.x + (xy - wz) * point.y) + (xz + wy) * point.z,
            ((xy + wz) * point.x + (1.0f - (xx + zz)) * point.y) + (yz - wx) * point.z,
            ((xz - wy) * point.x + (yz + wx) * point.y) + (1.0f - (xx + yy)) * point.z};
}

Vector3 Quaternion::Internal_MakePositive(Vector3 euler) {
    // About -0.0057 degrees, so small noise around 0 is not thrown to the far end: -0.001 stays
    // and 359.999 becomes -0.001. Only one turn is corrected: -400 ends at -40.
    const float negativeFlip = -0.0001f * Mathf::_Rad2Deg;
    const float positiveFlip = 360.0f + negativeFlip;
    for (int32_t i = 0; i < 3; i++) {
        if (euler[i] < negativeFlip)
            euler[i] += 360.0f;
        else if (euler[i] > positiveFlip)
            euler[i] -= 360.0f;
    }
    return euler;
}

bool Quaternion::Equals(const Quaternion& other) const {
    return detail::FloatEquals(x, other.x) && detail::FloatEquals(y, other.y) &&
           detail::FloatEquals(z, other.z) && detail::FloatEquals(w, other.w);
}

// The shifts differ per component, so the same values in another order usually hash differently.
// Covers the same four fields as Equals; the two must change together.
int32_t Quaternion::GetHashCode() const {
    return detail::FloatHash(x) ^ (detail::FloatHash(y) << 2) ^ (detail::FloatHash(z) >> 2) ^
           (detail::FloatHash(w) >> 1);
}

}  // namespace Net
