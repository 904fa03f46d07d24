#pragma once

#include <cstdint>
#include <limits>
#include <span>

namespace Net::System {
class RandomSafe;
}

namespace Net {

struct Vector2;
struct Vector3;

// Single-precision math helpers of the framework's value types. The trigonometric, root and power
// functions compute in double precision from the single argument and round the result to single, as
// the peer does. Stateless; any thread.
struct Mathf {
    Mathf() = delete;

    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float _Deg2Rad = 0.0174532924f;
    static constexpr float _Rad2Deg = 57.2957802f;
    static constexpr float Epsilon = 1e-5f;
    static constexpr float CosAngle20 = 0.939692616f;
    static constexpr float CompareEpsilon = 1e-6f;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Sqrt(float f);
    static float Abs(float f);
    // Throws OverflowException for the smallest 32-bit value, which has no positive counterpart.
    static int32_t Abs(int32_t value);
    static float Min(float a, float b) { return a < b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // Of an empty list: 0.
    static float Min(std::span<const float> values);
    static int32_t Min(std::span<const int32_t> values);
    static float Max(std::span<const float> values);
    static int32_t Max(std::span<const int32_t> values);
    static float Pow(float f, float p);
    static float Exp(float power);
    static float Log(float f);
    static float Log(float f, float p);
    static float Log10(float f);
    static float Ceil(float f);
    static float Floor(float f);
    // Halves round to the even neighbour.
    static float Round(float f);
    // The integer forms clamp results beyond the 32-bit range to its ends (NaN gives 0).
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Interpolates along the shorter way round, in degrees.
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    static float Gamma(float value, float absmax, float gamma);
    // Critically damped approach; `currentVelocity` carries the state between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);
    // t wrapped into [0, length].
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float InverseLerp(float a, float b, float value);
    // The shortest signed difference of two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    // Intersection of the lines through p1-p2 and p3-p4; false when they are parallel.
    static bool LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, Vector2& result);
    // The same for the segments themselves.
    static bool LineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, Vector2& result);
    // A non-negative 64-bit value from eight random bytes of the generator.
    static int64_t RandomToLong(Net::System::RandomSafe& random);
    // Radians from degrees: (double)degrees * pi / 180, rounded to single, per component.
    static float Deg2Rad(float degrees);
    static Vector3 Deg2Rad(const Vector3& degrees);
    // Degrees from radians: radians * 180 in single, then / pi in double, rounded to single.
    static float Rad2Deg(float radians);
    static Vector3 Rad2Deg(const Vector3& radians);
    // Whether the two values lie closer than CompareEpsilon.
    static bool CompareApproximate(float a, float b);
    static bool CompareApproximate(double a, double b);
};

}  // namespace Net
