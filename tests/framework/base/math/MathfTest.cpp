/*
 * Pins the numeric rules of the Mathf helpers: rounding, saturation, clamping, angle wrapping,
 * smoothing and line intersection. Many checks compare floats exactly, so the order of single and
 * double steps inside a helper matters, not just its formula. Smoothing keeps its velocity in a
 * variable of the caller, and the random helper draws from a generator that the caller passes in.
 */
#include "framework/base/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/base/helpers/RandomSafe.h"
#include "framework/base/math/Vector2.h"
#include "framework/base/math/Vector3.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

TEST(MathfTest, AngleConversionsRoundOnce) {
    // Degrees to radians in double, rounded once: 90 gives the float nearest pi/2.
    EXPECT_EQ(Mathf::Deg2Rad(90.0f), static_cast<float>(3.141592653589793 / 2));
    EXPECT_EQ(Mathf::Deg2Rad(1.0f), static_cast<float>(3.141592653589793 / 180));
    EXPECT_EQ(Mathf::Rad2Deg(1.0f), static_cast<float>(180.0 / 3.141592653589793));
    // radians * 180 rounds to single before the double division.
    const float r = 0.1f;
    EXPECT_EQ(Mathf::Rad2Deg(r), static_cast<float>(static_cast<double>(r * 180.0f) / 3.141592653589793));
    EXPECT_TRUE(
        Mathf::Deg2Rad(Vector3(180, 90, 0)).Equals({Mathf::Deg2Rad(180.0f), Mathf::Deg2Rad(90.0f), 0}));
    EXPECT_EQ(Mathf::PI, 3.14159274f);
    EXPECT_EQ(Mathf::_Deg2Rad, 0.0174532924f);
    EXPECT_EQ(Mathf::CosAngle20, 0.939692616f);
}

TEST(MathfTest, RoundingAndIntegerForms) {
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);  // halves to even
    EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
    // Values beyond int range saturate and NaN becomes 0; a plain cast would be undefined
    // behaviour for these inputs.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), INT32_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT32_MIN);
    EXPECT_EQ(Mathf::FloorToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::Abs(-5), 5);
    // INT32_MIN has no positive counterpart in 32 bits, so this throws instead of wrapping.
    EXPECT_THROW(Mathf::Abs(INT32_MIN), platform::OverflowException);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    const std::vector<float> floats = {3, -1, 7};
    EXPECT_EQ(Mathf::Min(floats), -1.0f);
    EXPECT_EQ(Mathf::Max(floats), 7.0f);
    EXPECT_EQ(Mathf::Max(std::vector<int32_t>{}), 0);
}

TEST(MathfTest, InterpolationAndAngles) {
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // Equal ends would divide by zero; the helper gives 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 15), 0.0f);
    EXPECT_EQ(Mathf::Repeat(370, 360), 10.0f);
    EXPECT_EQ(Mathf::Repeat(-10, 360), 350.0f);
    EXPECT_EQ(Mathf::PingPong(3, 2), 1.0f);
    EXPECT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    // Goes the short way, 350 + 20 * 0.5, and does not wrap the result back to 0.
    EXPECT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The power is taken of the magnitude and the sign put back: 0.25 to the power 0.5 is 0.5,
    // then negated.
    EXPECT_EQ(Mathf::Gamma(-0.25f, 1, 0.5f), -0.5f);
    EXPECT_TRUE(Mathf::CompareApproximate(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::CompareApproximate(1.0, 1.00001));
    float velocity = 0;
    float value = 0;
    // 300 steps of 0.02 make 6 seconds, many times the smoothing time of 0.2; the velocity must
    // carry over between steps.
    for (int i = 0; i < 300; i++) value = Mathf::SmoothDamp(value, 5, velocity, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    velocity = 0;
    // The near way from 350 to 10 is up to 370, and the first step must stay short of that.
    EXPECT_LT(Mathf::SmoothDampAngle(350, 10, velocity, 0.2f, Mathf::Infinity, 0.02f), 360.0f + 10.0f);
}

TEST(MathfTest, LineIntersections) {
    Vector2 hit;
    ASSERT_TRUE(Mathf::LineIntersection({0, 0}, {1, 1}, {0, 2}, {2, 0}, hit));
    EXPECT_TRUE(hit == Vector2(1, 1));
    EXPECT_FALSE(Mathf::LineIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}, hit));  // parallel
    EXPECT_TRUE(Mathf::LineIntersection({0, 0}, {1, 0}, {5, -1}, {5, 1}, hit));
    // The lines meet at (5, 0), but the first segment ends at x = 1.
    EXPECT_FALSE(Mathf::LineSegmentIntersection({0, 0}, {1, 0}, {5, -1}, {5, 1}, hit));
    EXPECT_TRUE(Mathf::LineSegmentIntersection({0, 0}, {10, 0}, {5, -1}, {5, 1}, hit));
    EXPECT_TRUE(hit == Vector2(5, 0));
}

TEST(MathfTest, RandomToLongIsNonNegativeAndDeterministic) {
    Net::System::RandomSafe a(3), b(3);
    for (int i = 0; i < 50; i++) {
        const int64_t v = Mathf::RandomToLong(a);
        EXPECT_GE(v, 0);
        EXPECT_EQ(v, Mathf::RandomToLong(b));
    }
}

}  // namespace
}  // namespace Net
