/*
 * Checks the vector type, above all its two kinds of equality. The operators == and != treat
 * vectors a short distance apart as equal and NaN as unequal, while Equals compares exactly and
 * lets NaN match NaN. Many later checks use Equals on simple numbers such as 3-4-5 triangles, so
 * the arithmetic has to give exact floats.
 */
#include "framework/base/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

TEST(Vector3Test, ToleranceOfEquality) {
    struct Case {
        Vector3 lhs, rhs;
        bool equal;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The limit applies to the squared distance: 0.17 squared is 0.0289 and counts as equal, 0.18
    // squared is 0.0324 and does not. Equality is therefore not transitive: a chain of close
    // points can end far apart.
    const Case cases[] = {
        // Squared distance 0.0300000012 is not below 0.0299999993.
        {{0.1f, 0.1f, 0.1f}, Vector3::zero(), false},
        // 0.0200000014 is below it: an operation position this close to the origin is not sent.
        {{0.1f, 0.1f, 0.0f}, Vector3::zero(), true},
        {{1.0f, 2.0f, 3.0f}, {1.0001f, 2.0f, 3.0f}, true},
        {{0.0f, 0.0f, 0.17f}, Vector3::zero(), true},
        {{0.0f, 0.0f, 0.18f}, Vector3::zero(), false},
        {{nan, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}, false},
        {Vector3::positiveInfinity(), Vector3::positiveInfinity(), false},  // inf - inf is NaN
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.lhs.x << "," << c.lhs.y << "," << c.lhs.z;
        EXPECT_EQ(c.lhs != c.rhs, !c.equal);
    }
}

TEST(Vector3Test, EqualsIsExactAndNaNEqualsNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(Vector3(1.0001f, 2, 3)));
    EXPECT_TRUE(Vector3(nan, 0, 0).Equals(Vector3(nan, 0, 0)));
    EXPECT_TRUE(Vector3(-0.0f, 0, 0).Equals(Vector3(0.0f, 0, 0)));
    // 0 and -0 are equal to Equals but differ in their bits, so the hash must not be taken from
    // the raw bits alone.
    EXPECT_EQ(Vector3(-0.0f, 0, 0).GetHashCode(), Vector3(0.0f, 0, 0).GetHashCode());
    EXPECT_NE(Vector3(1, 2, 3).GetHashCode(), Vector3(3, 2, 1).GetHashCode());
}

TEST(Vector3Test, NormalizeDropsVectorsShorterThanTheEpsilon) {
    // A length at or below 1e-5 gives the zero vector instead of a division by a tiny number, so a
    // normalised result may have length 0.
    EXPECT_TRUE(Vector3::Normalize({1e-6f, 0, 0}).Equals(Vector3::zero()));
    EXPECT_TRUE(Vector3::Normalize({1e-5f, 0, 0}).Equals(Vector3::zero()));  // not above 1e-5
    EXPECT_TRUE(Vector3::Normalize({0, 3, 4}).Equals(Vector3(0, 0.6f, 0.8f)));
    Vector3 v(0, 0, -2);
    v.Normalize();
    EXPECT_TRUE(v.Equals(Vector3::back()));
    EXPECT_EQ(Vector3(0, 3, 4).magnitude(), 5.0f);
}

TEST(Vector3Test, StaticValuesAndConstructors) {
    EXPECT_TRUE(Vector3::up().Equals({0, 1, 0}));
    EXPECT_TRUE(Vector3::left().Equals({-1, 0, 0}));
    EXPECT_TRUE(Vector3::back().Equals({0, 0, -1}));
    EXPECT_TRUE(std::isinf(Vector3::negativeInfinity().z) && Vector3::negativeInfinity().z < 0);
    EXPECT_TRUE(Vector3(2, 3).Equals({2, 3, 0}));
    EXPECT_TRUE(Vector3(7.0f).Equals({7, 7, 7}));
    EXPECT_TRUE(Vector3(Vector2(1, 2), 3).Equals({1, 2, 3}));
    EXPECT_EQ(Vector3::kEpsilonNormalSqrt, 1e-15f);
    EXPECT_EQ(Vector3::k1OverSqrt2, 0.707106829f);
}

TEST(Vector3Test, IndexerChecksItsRange) {
    Vector3 v(1, 2, 3);
    v[1] = 5;
    EXPECT_EQ(v[1], 5.0f);
    EXPECT_THROW(v[3], platform::IndexOutOfRangeException);
    EXPECT_THROW(v[-1], platform::IndexOutOfRangeException);
}

TEST(Vector3Test, SurfaceOperations) {
    EXPECT_TRUE(Vector3::Cross(Vector3::right(), Vector3::up()).Equals(Vector3::forward()));
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f);
    // right x forward is (0, -1, 0), against the up axis, which makes the angle negative.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3).Equals({3, 0, 0}));
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3).Equals({1, 0, 0}));
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 6, 8}, 5).Equals({0, 3, 4}));
    EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up()).Equals({1, 1, 0}));
    // The axis need not have length 1: dot 8 over squared length 4 gives 2, and 2 * (0, 2, 0) =
    // (0, 4, 0).
    EXPECT_TRUE(Vector3::Project({3, 4, 5}, {0, 2, 0}).Equals({0, 4, 0}));
    EXPECT_TRUE(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up()).Equals({3, 0, 5}));
    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2).Equals({10, 20, 30}));
    EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 0.5f).Equals({5, 10, 15}));
    EXPECT_TRUE(Vector3::Hermite({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {1, 0, 0}, 1).Equals({5, 0, 0}));

    Vector3 normal(0, 2, 0), tangent(1, 1, 0), binormal(0, 0, 0);
    // The normal is settled first, the tangent (1, 1, 0) then loses its part along it and becomes
    // (1, 0, 0), and a zero binormal is replaced by their cross product.
    Vector3::OrthoNormalize(normal, tangent, binormal);
    EXPECT_TRUE(normal.Equals(Vector3::up()));
    EXPECT_TRUE(tangent.Equals(Vector3::right()));
    EXPECT_TRUE(binormal.Equals(Vector3::Cross(normal, tangent)));
    const Vector3 ortho = Vector3::orthoNormalVectorFast(Vector3::forward());
    EXPECT_EQ(Vector3::Dot(ortho, Vector3::forward()), 0.0f);
    EXPECT_FLOAT_EQ(ortho.magnitude(), 1.0f);

    Vector3 velocity;
    Vector3 pos;
    // velocity carries the motion from one call to the next, so the same variable must be passed
    // each time; 200 steps of 0.02 make 4 seconds against a smoothing time of 0.3.
    for (int i = 0; i < 200; i++) pos = Vector3::SmoothDamp(pos, {10, 0, 0}, velocity, 0.3f, 1e9f, 0.02f);
    EXPECT_NEAR(pos.x, 10.0f, 1e-3f);
    EXPECT_LE(pos.x, 10.0f);
}

}  // namespace
}  // namespace Net
