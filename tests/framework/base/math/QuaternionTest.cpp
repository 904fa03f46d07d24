/*
 * Checks quaternion arithmetic and its conversions to and from matrices, axis and angle, and Euler
 * angles. Several cases reach one rotation by two routes and compare the results, so a change of
 * sign, unit or multiplication order on one side alone fails. Degenerate input has its own cases:
 * zero quaternions, NaN, opposite vectors and half turns. The NaN, zero and infinite results
 * expected there are behaviour that callers see.
 */
#include "framework/base/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/base/math/Matrix4Utils.h"
#include "framework/base/math/Matrix4x4.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(QuaternionTest, EqualityIsExact) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Quaternion(0, 0, 0, 1) != Quaternion(0, 0, 0, 1.0000001f));
    EXPECT_TRUE(Quaternion(0, 0, 0, 1) == Quaternion::identity());
    EXPECT_TRUE(Quaternion(-0.0f, 0, 0, 0) == Quaternion::zero);  // IEEE: -0 equals 0
    EXPECT_FALSE(Quaternion(nan, 0, 0, 1) == Quaternion(nan, 0, 0, 1));
    EXPECT_TRUE(Quaternion(nan, 0, 0, 1) != Quaternion(nan, 0, 0, 1));
    EXPECT_TRUE(Quaternion(nan, 0, 0, 1).Equals(Quaternion(nan, 0, 0, 1)));
    EXPECT_FALSE(Quaternion(0, 0, 0, 1).Equals(Quaternion(0, 0, 0, 1.0000001f)));
    // The test that the mixed comparison with the engine's rotation uses.
    EXPECT_TRUE(Quaternion::IsEqualUsingDot(Quaternion::Dot({0, 0, 0, 1}, {0, 0, 0, 1.0000001f})));
    // 0.999998987 is the float that 0.999999f rounds to, and it is not enough; the next check adds
    // about two float steps and passes.
    EXPECT_FALSE(Quaternion::IsEqualUsingDot(0.999998987f));
    EXPECT_TRUE(Quaternion::IsEqualUsingDot(0.999999f + 1e-7f));
}

TEST(QuaternionTest, InverseOfZeroIsNaN) {
    // Zero has no inverse, and the call answers with NaN in all four components instead of raising
    // an error, so a caller has to rule out zero beforehand.
    const Quaternion inv = Quaternion::Inverse(Quaternion::zero);
    EXPECT_TRUE(std::isnan(inv.x) && std::isnan(inv.y) && std::isnan(inv.z) && std::isnan(inv.w));
    ExpectNear(Quaternion::Euler(20, 30, 40) * Quaternion::Inverse(Quaternion::Euler(20, 30, 40)),
               Quaternion::identity());
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Vector3 p(1, 2, 3);
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    const Vector3 stepwise =
        Quaternion::Euler(0, 45, 0) * (Quaternion::Euler(30, 0, 0) * (Quaternion::Euler(0, 0, 60) * p));
    const Vector3 direct = q * p;
    EXPECT_NEAR(direct.x, stepwise.x, 1e-5f);
    EXPECT_NEAR(direct.y, stepwise.y, 1e-5f);
    EXPECT_NEAR(direct.z, stepwise.z, 1e-5f);
    Quaternion set;
    set.eulerAngles(Vector3(30, 45, 60));
    EXPECT_TRUE(set == q);
}

TEST(QuaternionTest, RotationOfAVectorMatchesItsMatrix) {
    const Quaternion q = Quaternion::Euler(10, 200, -35);
    const Vector3 p(-4, 0.5f, 9);
    // Equals allows no tolerance, so both routes must round alike; reordering the arithmetic in
    // one of them can break this.
    EXPECT_TRUE((q * p).Equals(Matrix4x4::Rotate(q).MultiplyVector(p)));
    EXPECT_TRUE(Quaternion::QuaternionToMatrix(q) == Matrix4x4::Rotate(q));
}

TEST(QuaternionTest, SurfaceOperations) {
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    ExpectNear(Quaternion::MatrixToQuaternion(Matrix4x4::Rotate(q)), q);
    // A turn of about 170 degrees makes the trace negative, about -0.97, with w near 0, where a
    // conversion that divides by w would lose precision.
    ExpectNear(Quaternion::CreateFromRotationMatrix(Matrix4x4::Rotate(Quaternion::Euler(170, 10, 5))),
               Quaternion::Euler(170, 10, 5));
    ExpectNear(
        Quaternion(Matrix4x4::Rotate(q).right(), Matrix4x4::Rotate(q).up(), Matrix4x4::Rotate(q).forward()),
        q);
    ExpectNear(Quaternion::CreateFromAxisAngle(Vector3::up(), 3.14159265f / 2), Quaternion::Euler(0, 90, 0));
    ExpectNear(Quaternion(3.14159265f / 2, Vector3::right()), Quaternion::Euler(90, 0, 0));
    // The arguments are in radians in the order y, x, z, hence 0.3 and 0.5 change places in Euler.
    ExpectNear(Quaternion::CreateFromYawPitchRoll(0.5f, 0.3f, 0.2f),
               Quaternion::Euler(0.3f * 57.2957795f, 0.5f * 57.2957795f, 0.2f * 57.2957795f));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
    ExpectNear(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f),
               Quaternion::Euler(0, 45, 0));
    // At the halfway point a normalised Lerp and Slerp meet by symmetry; at a fraction such as
    // 0.25 they would differ.
    ExpectNear(Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f),
               Quaternion::Euler(0, 45, 0));
    const Vector3 turned =
        Quaternion::FromToRotation(Vector3::right(), Vector3::forward()) * Vector3::right();
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    // Opposite vectors have a zero cross product and no single axis to turn about, so just the
    // direction reached is checked.
    const Vector3 flipped = Quaternion::FromToRotation(Vector3::right(), Vector3::left()) * Vector3::right();
    EXPECT_NEAR(flipped.x, -1.0f, 1e-6f);
    ExpectNear(Quaternion::Normalize({0, 0, 0, 2}), Quaternion::identity());
    EXPECT_TRUE(Quaternion::Normalize({0, 0, 0, 1e-6f}) == Quaternion::identity());
    EXPECT_TRUE(Quaternion::Conjugate({1, 2, 3, 4}) == Quaternion(-1, -2, -3, 4));
    EXPECT_TRUE(-Quaternion(1, 2, 3, 4) == Quaternion(-1, -2, -3, -4));
    EXPECT_TRUE(Quaternion(1, 2, 3, 4) - Quaternion(1, 1, 1, 1) == Quaternion(0, 1, 2, 3));
    // Each angle is brought into one turn: -10 + 360 = 350, 370 - 360 = 10, and 5 stays.
    const Vector3 positive = Quaternion::Internal_MakePositive({-10, 370, 5});
    EXPECT_TRUE(positive.Equals({350, 10, 5}));
    EXPECT_THROW(Quaternion()[4], platform::IndexOutOfRangeException);
}

TEST(QuaternionTest, GetRotationOfAHalfTurnIsZero) {
    // Half turn about x: m00 + m11 + m22 = -1, all three numerators 0, so 0 / 0 gives NaN.
    const Matrix4x4 m = Matrix4x4::Rotate({1, 0, 0, 0});
    EXPECT_EQ((m.m00 + m.m11) + m.m22, -1.0f);
    // NaN components come back as 0, so a caller receives the zero quaternion here, not (1, 0, 0,
    // 0).
    EXPECT_TRUE(Component::Matrix4Utils::GetRotation(m) == Quaternion(0, 0, 0, 0));
    // Infinite components pass through: a trace of -1 with three nonzero numerators.
    Matrix4x4 skew = m;
    // With the other off-diagonal elements 0, the numerators become 0.5, 0.5 and -0.5; divided by
    // 0 they give +inf, +inf and -inf.
    skew.m21 = 0.5f;
    skew.m02 = 0.5f;
    skew.m10 = -0.5f;
    const Quaternion inf = Component::Matrix4Utils::GetRotation(skew);
    EXPECT_EQ(inf.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(inf.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(inf.z, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(inf.w, 0.0f);
}

}  // namespace
}  // namespace Net
