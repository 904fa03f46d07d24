/*
 * Implements the longer vector operations: length and normalising, interpolation and damped
 * motion, projection, angles, clamping and building orthonormal axes. Most functions return a new
 * vector; SmoothDamp also updates the caller's velocity, and OrthoNormalize rewrites its
 * arguments. Many results rest on Normalize, which yields an exact zero vector for very short
 * input, and later steps test for that zero to choose a fallback.
 */
#include "framework/base/math/Vector3.h"

#include "framework/base/math/FloatHash.h"
#include "framework/base/math/Mathf.h"
#include "platform/runtime/Exceptions.h"

namespace Net {

float Vector3::operator[](int32_t index) const {
    // Shares the switch below; the cast is sound because that overload writes nothing and the
    // result is returned by value.
    return const_cast<Vector3&>(*this)[index];
}

float& Vector3::operator[](int32_t index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw platform::IndexOutOfRangeException("Invalid Vector3 index!");
    }
}

float Vector3::magnitude() const {
    return Mathf::Sqrt((x * x + y * y) + z * z);
}

Vector3 Vector3::normalized() const {
    return Normalize(*this);
}

void Vector3::Normalize() {
    *this = Normalize(*this);
}

Vector3 Vector3::Normalize(const Vector3& value) {
    const float m = value.magnitude();
    // A NaN length fails this comparison too and so gives the zero vector.
    if (m > 1e-5f) return {value.x / m, value.y / m, value.z / m};
    return zeroVector;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    // Limits t to 0..1, so the result stays between a and b, whereas LerpUnclamped extrapolates.
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 toVector = target - current;
    const float dist = toVector.magnitude();
    // Returning the target itself avoids overshoot, and the zero test keeps the division below
    // from dividing by zero when maxDistanceDelta is negative.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + toVector / dist * maxDistanceDelta;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x without calling an exponential: smoothTime 0.5 and deltaTime 0.25 give
    // omega 4, x 1 and 1 / 2.715, about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    // Capping the remaining offset limits the speed; the target is then moved to match, so
    // originalTo is kept for the overshoot test.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = clampedTarget + (change + temp) * exp;
    // Never overshoot the original target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

Vector3 Vector3::Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    // Needs a unit normal: (1, -1, 0) against (0, 1, 0) has dot -1, adds (0, 2, 0) and gives (1,
    // 1, 0).
    return (-2.0f * Dot(inNormal, inDirection)) * inNormal + inDirection;
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zeroVector;
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) on (2, 0, 0) gives
    // (12, 0, 0) / 4 = (3, 0, 0).
    return onNormal * Dot(vector, onNormal) / sqrMag;
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
    return vector - Project(vector, planeNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the cosine slightly past 1, outside the domain of Acos, hence the clamp.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::_Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    const Vector3 c = Cross(from, to);
    // The sign tells on which side of axis the turn lies: from x to y is +90 about (0, 0, 1) and
    // -90 about (0, 0, -1).
    return unsignedAngle * Mathf::Sign(Dot(axis, c));
}

float Vector3::AngleBetween(const Vector3& from, const Vector3& to) {
    // A vector too short to normalise makes the dot 0 and the result about pi/2, unlike Angle,
    // which returns 0 for zero vectors.
    return Mathf::Acos(Mathf::Clamp(Dot(Normalize(from), Normalize(to)), -1.0f, 1.0f));
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

float Vector3::DistanceSquared(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude();
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
    const float sqrMag = vector.sqrMagnitude();
    // Comparing squares avoids the root for vectors already short enough; (3, 4, 0) with limit 2
    // becomes (1.2, 1.6, 0).
    if (sqrMag > maxLength * maxLength) {
        const float mag = Mathf::Sqrt(sqrMag);
        return {vector.x / mag * maxLength, vector.y / mag * maxLength, vector.z / mag * maxLength};
    }
    return vector;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::Clamp(const Vector3& value, const Vector3& min, const Vector3& max) {
    return {Mathf::Clamp(value.x, min.x, max.x), Mathf::Clamp(value.y, min.y, max.y),
            Mathf::Clamp(value.z, min.z, max.z)};
}

Vector3 Vector3::SmoothStep(const Vector3& from, const Vector3& to, float t) {
    return {Mathf::SmoothStep(from.x, to.x, t), Mathf::SmoothStep(from.y, to.y, t),
            Mathf::SmoothStep(from.z, to.z, t)};
}

Vector3 Vector3::Hermite(const Vector3& value1, const Vector3& tangent1, const Vector3& value2,
                         const Vector3& tangent2, float amount) {
    const float s2 = amount * amount;
    const float s3 = s2 * amount;
    // The weights are 1, 0, 0, 0 at amount 0 and 0, 1, 0, 0 at amount 1, so the curve meets value1
    // and value2 exactly there; amount is not clamped.
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = -2.0f * s3 + 3.0f * s2;
    const float h3 = s3 - 2.0f * s2 + amount;
    const float h4 = s3 - s2;
    return value1 * h1 + value2 * h2 + tangent1 * h3 + tangent2 * h4;
}

Vector3 Vector3::Exclude(const Vector3& excludeThis, const Vector3& fromThat) {
    return ProjectOnPlane(fromThat, excludeThis);
}

Vector3 Vector3::orthoNormalVectorFast(const Vector3& n) {
    // Picks the pair of components whose squares sum to at least about one half for a unit n, so
    // the root is never near zero; (0, 0, 1) gives (0, -1, 0).
    if (Mathf::Abs(n.z) > k1OverSqrt2) {
        const float k = 1.0f / Mathf::Sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    const float k = 1.0f / Mathf::Sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    // Must come first, since removing the normal's share from the tangent by a plain dot product
    // assumes unit length.
    normal = Normalize(normal);
    tangent = Normalize(tangent - normal * Dot(normal, tangent));
    // Reached when the tangent was parallel to the normal or nearly zero.
    if (tangent.sqrMagnitude() == 0.0f) tangent = orthoNormalVectorFast(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    // Relies on normal and tangent already being unit and perpendicular; the binormal keeps its
    // own side, so handedness is not forced.
    binormal = binormal - normal * Dot(normal, binormal) - tangent * Dot(tangent, binormal);
    binormal = Normalize(binormal);
    if (binormal.sqrMagnitude() == 0.0f) binormal = Cross(normal, tangent);
}

bool Vector3::Equals(const Vector3& other) const {
    // Stricter than the tolerant ==: (0, 0, 0) and (0.1, 0, 0) are == with squared distance 0.01,
    // yet not Equals.
    return detail::FloatEquals(x, other.x) && detail::FloatEquals(y, other.y) &&
           detail::FloatEquals(z, other.z);
}

int32_t Vector3::GetHashCode() const {
    // The differing shifts make component order count, so swapped components usually hash
    // differently.
    return detail::FloatHash(x) ^ (detail::FloatHash(y) << 2) ^ (detail::FloatHash(z) >> 2);
}

}  // namespace Net
