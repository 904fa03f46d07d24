/*
 * Provides scalar math for the value types: rounding, clamping, interpolation, angle handling,
 * damping and 2D line intersection. The larger functions are layered on a few small ones: angle
 * functions reduce a difference to the shorter way round through Repeat, and blends limit their
 * factor through Clamp01. Angles in those functions are in degrees, while the trigonometric
 * functions take or return radians. No state is kept here; the velocity of a damped movement
 * belongs to the caller and must be passed back on the next call.
 */
#include "framework/base/math/Mathf.h"

#include <bit>
#include <cmath>

#include "framework/base/helpers/RandomSafe.h"
#include "platform/runtime/FloatToInt.h"
#include "framework/base/math/Vector2.h"
#include "framework/base/math/Vector3.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

constexpr double kPi = 3.141592653589793;

// Comparisons with NaN are false, so a NaN is returned only when it comes first: {NaN, 1} gives
// NaN and {1, NaN} gives 1. MaxOf behaves the same way.
template <typename T>
T MinOf(std::span<const T> values) {
    if (values.empty()) return 0;
    T result = values[0];
    for (T v : values.subspan(1))
        if (v < result) result = v;
    return result;
}

template <typename T>
T MaxOf(std::span<const T> values) {
    if (values.empty()) return 0;
    T result = values[0];
    for (T v : values.subspan(1))
        if (v > result) result = v;
    return result;
}

}  // namespace

float Mathf::Sin(float f) {
    return static_cast<float>(std::sin(static_cast<double>(f)));
}
float Mathf::Cos(float f) {
    return static_cast<float>(std::cos(static_cast<double>(f)));
}
float Mathf::Tan(float f) {
    return static_cast<float>(std::tan(static_cast<double>(f)));
}
float Mathf::Asin(float f) {
    return static_cast<float>(std::asin(static_cast<double>(f)));
}
float Mathf::Acos(float f) {
    return static_cast<float>(std::acos(static_cast<double>(f)));
}
float Mathf::Atan(float f) {
    return static_cast<float>(std::atan(static_cast<double>(f)));
}
float Mathf::Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Mathf::Sqrt(float f) {
    return std::sqrt(f);
}  // correctly rounded, as the double root rounded to single
float Mathf::Abs(float f) {
    return std::fabs(f);
}

int32_t Mathf::Abs(int32_t value) {
    if (value == INT32_MIN)
        throw platform::OverflowException(
            "Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

float Mathf::Min(std::span<const float> values) {
    return MinOf(values);
}
int32_t Mathf::Min(std::span<const int32_t> values) {
    return MinOf(values);
}
float Mathf::Max(std::span<const float> values) {
    return MaxOf(values);
}
int32_t Mathf::Max(std::span<const int32_t> values) {
    return MaxOf(values);
}

float Mathf::Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Mathf::Exp(float power) {
    return static_cast<float>(std::exp(static_cast<double>(power)));
}
float Mathf::Log(float f) {
    return static_cast<float>(std::log(static_cast<double>(f)));
}
float Mathf::Log(float f, float p) {
    // Change of base, with both logarithms and their quotient kept in double before the single
    // rounding to float: Log(8, 2) is ln 8 / ln 2 = 3.
    return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
}
float Mathf::Log10(float f) {
    return static_cast<float>(std::log10(static_cast<double>(f)));
}
float Mathf::Ceil(float f) {
    return std::ceil(f);
}
float Mathf::Floor(float f) {
    return std::floor(f);
}
float Mathf::Round(float f) {
    // std::nearbyint follows the current floating-point rounding mode; under the default mode 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<float>(std::nearbyint(static_cast<double>(f)));
}
int32_t Mathf::CeilToInt(float f) {
    return platform::FloatToIntSaturating<int32_t>(std::ceil(static_cast<double>(f)));
}
int32_t Mathf::FloorToInt(float f) {
    return platform::FloatToIntSaturating<int32_t>(std::floor(static_cast<double>(f)));
}
int32_t Mathf::RoundToInt(float f) {
    return platform::FloatToIntSaturating<int32_t>(std::nearbyint(static_cast<double>(f)));
}

// The lower bound is tested first, so it wins for a small value if the bounds are swapped. NaN
// fails both tests and is returned unchanged, which also holds for Clamp01.
float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    // The result is not wrapped: from 350 to 10 the delta is 20, and t = 0.5 gives 360 rather than
    // 0.
    return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself within the last step makes the movement end exactly there
    // instead of oscillating around it. A negative maxDelta never satisfies this and moves away
    // from the target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Close enough to finish, so the caller's own target is returned. Otherwise the step heads for
    // current + delta, which may lie outside [0, 360): from 350 towards 10 with a step of 5 gives
    // 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ is flat at both ends, so the blend starts and stops gently: t = 0.25
    // becomes 0.1875 - 0.03125 = 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::Gamma(float value, float absmax, float gamma) {
    const bool negative = value < 0.0f;
    const float absval = Abs(value);
    // Magnitudes above absmax pass through uncurved. Within it the curve works on the magnitude
    // and the sign is put back afterwards: value -0.5 with absmax 1 and gamma 2 gives -0.25.
    if (absval > absmax) return negative ? -absval : absval;
    const float result = Pow(absval / absmax, gamma) * absmax;
    return negative ? -result : result;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Keeps the division for omega away from zero and from negative times.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance taken into account, which is how maxSpeed bounds the movement. The
    // target is then moved to match the limited distance, so the real one has to be kept in
    // originalTo.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the original target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Moves the target to the equivalent angle nearest to current, so 350 to 10 is damped as 350
    // to 370 and not backwards through 340 degrees.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Repeat(float t, float length) {
    // Floor rather than truncation makes negative input wrap upwards: Repeat(-30, 360) is -30 +
    // 360 = 330. The clamp catches rounding that lands just outside the range; `length` itself can
    // still come out.
    return Clamp(t - Floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds a sawtooth of twice the length into a triangle: t = 5 with length 3 gives 3 - |5 - 3|
    // = 1.
    return length - Abs(t - length);
}

float Mathf::InverseLerp(float a, float b, float value) {
    // Also works for descending ranges: a = 10, b = 0, value = 7.5 gives -2.5 / -10 = 0.25. Equal
    // ends would divide by zero and yield 0 instead.
    if (a != b) return Clamp01((value - a) / (b - a));
    return 0.0f;
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // A turn above 180 is shorter the other way: 10 to 350 gives 340, then -20. Exactly 180 stays
    // positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

bool Mathf::LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, Vector2& result) {
    const float bx = p2.x - p1.x, by = p2.y - p1.y;
    const float dx = p4.x - p3.x, dy = p4.y - p3.y;
    const float bDotDPerp = bx * dy - by * dx;
    // The cross product of the two directions is zero for parallel lines, including coincident
    // ones; `result` is then left untouched.
    if (bDotDPerp == 0.0f) return false;
    const float cx = p3.x - p1.x, cy = p3.y - p1.y;
    // t is the position along p1-p2. For (0,0)-(2,2) and (0,2)-(2,0) it is -4 / -8 = 0.5, which
    // gives the point (1, 1).
    const float t = (cx * dy - cy * dx) / bDotDPerp;
    result = Vector2(p1.x + t * bx, p1.y + t * by);
    return true;
}

bool Mathf::LineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, Vector2& result) {
    const float bx = p2.x - p1.x, by = p2.y - p1.y;
    const float dx = p4.x - p3.x, dy = p4.y - p3.y;
    const float bDotDPerp = bx * dy - by * dx;
    if (bDotDPerp == 0.0f) return false;
    const float cx = p3.x - p1.x, cy = p3.y - p1.y;
    const float t = (cx * dy - cy * dx) / bDotDPerp;
    if (t < 0.0f || t > 1.0f) return false;
    // u is the position along p3-p4. Both t and u must lie in [0, 1], ends included, so segments
    // that merely touch at an end point count as intersecting.
    const float u = (cx * by - cy * bx) / bDotDPerp;
    if (u < 0.0f || u > 1.0f) return false;
    result = Vector2(p1.x + t * bx, p1.y + t * by);
    return true;
}

int64_t Mathf::RandomToLong(Net::System::RandomSafe& random) {
    uint8_t bytes[8];
    random.NextBytes(bytes);
    uint64_t value = 0;
    for (int i = 7; i >= 0; i--)
        value = (value << 8) | bytes[i];  // little-endian, as the byte order on the wire
    // Clearing the top bit rules out a negative result and leaves 63 random bits.
    return static_cast<int64_t>(value & 0x7FFFFFFFFFFFFFFFull);
}

float Mathf::Deg2Rad(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0);
}

Vector3 Mathf::Deg2Rad(const Vector3& degrees) {
    return {Deg2Rad(degrees.x), Deg2Rad(degrees.y), Deg2Rad(degrees.z)};
}

float Mathf::Rad2Deg(float radians) {
    // The product is rounded to single before the division; merging both steps into one double
    // expression could change the last bit of the result.
    const float times180 = radians * 180.0f;
    return static_cast<float>(static_cast<double>(times180) / kPi);
}

Vector3 Mathf::Rad2Deg(const Vector3& radians) {
    return {Rad2Deg(radians.x), Rad2Deg(radians.y), Rad2Deg(radians.z)};
}

bool Mathf::CompareApproximate(float a, float b) {
    // The tolerance is absolute, not relative to the size of the values. NaN compares false, and
    // so do two equal infinities, whose difference is NaN.
    return Abs(a - b) < CompareEpsilon;
}
bool Mathf::CompareApproximate(double a, double b) {
    return std::fabs(a - b) < CompareEpsilon;
}

}  // namespace Net
