/*
 * Checks the int and float range draws of RandomHelper, on an instance and on the shared
 * generator, against a reference generator started from the same seed. Both sides advance in step,
 * so the reference must make the same draws in the same order; one extra sample on either side
 * shifts what follows. Float results are compared exactly with ExpectedFloatDraw, which repeats
 * the scaling, truncation and rejection steps.
 */
#include "framework/base/helpers/RandomHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace Net::Share {
namespace {

using Net::System::RandomSafe;

// The float draw written out step by step for one generator, to pin the single-precision path.
float ExpectedFloatDraw(RandomSafe& generator, float lo, float hi) {
    // The cast truncates toward zero, so bounds of -2.5f and 7.25f become -25000 and 72500.
    const auto a = static_cast<int32_t>(lo * 10000.0f);
    const auto b = static_cast<int32_t>(hi * 10000.0f);
    for (;;) {
        // Next excludes b, and a product outside [lo, hi] is redrawn, so the loop ends only if
        // some step scales back inside.
        const float v = static_cast<float>(generator.Next(a, b)) * 9.999999747378752e-05f;
        if (v >= lo && v <= hi) return v;
    }
}

TEST(RandomHelperTest, IntegerRangeOrdersItsBounds) {
    RandomHelper random(5);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; i++) {
        const int32_t v = random.Range1(10, 3);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 9);
        seen.insert(v);
    }
    // The bound 10 is excluded, which leaves the seven values 3 to 9.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(random.Range1(3, 3), 3);

    RandomHelper left(5), right(5);
    EXPECT_EQ(left.Range1(10, 3), right.Next(3, 10));
}

TEST(RandomHelperTest, FloatRangeFollowsTheSinglePrecisionSteps) {
    const float bounds[][2] = {{0.0f, 1.0f}, {-2.5f, 7.25f}, {1.5f, -1.5f}, {0.1f, 0.2f}, {100.0f, 100.5f}};
    for (const auto& bound : bounds) {
        RandomHelper random(11), reference(11);
        const float lo = std::fmin(bound[0], bound[1]);
        const float hi = std::fmax(bound[0], bound[1]);
        for (int i = 0; i < 200; i++) {
            const float v = random.Range1(bound[0], bound[1]);
            ASSERT_EQ(v, ExpectedFloatDraw(reference, lo, hi)) << bound[0] << " " << bound[1] << " #" << i;
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
        EXPECT_EQ(random.Next(), reference.Next());  // the same number of samples consumed
    }
}

TEST(RandomHelperTest, FloatRangeWithoutAnyStepInsideReturnsTheLowerBound) {
    RandomHelper random(1);
    // 0.3f * 10000 truncates to 3000, and 3000 * 0.0001f scales back just below 0.3f.
    EXPECT_EQ(random.Range1(0.3f, 0.3f), 0.3f);
    // The bounds truncate to 2999 and 3000, so 2999 is the one possible draw, and 0.2999 lies
    // below the lower bound.
    EXPECT_EQ(random.Range1(0.29999f, 0.30009f), 0.29999f);
    // Products beyond the 32-bit range clamp instead of being undefined.
    EXPECT_EQ(random.Range1(1e10f, 2e10f), 1e10f);
    const float wide = random.Range1(-1e10f, 1e10f);
    EXPECT_TRUE(wide >= -1e10f && wide <= 1e10f);
    // Equal bounds that do scale back are drawn normally.
    EXPECT_EQ(random.Range1(0.5f, 0.5f), 0.5f);
    EXPECT_EQ(random.Range1(3.0f, 3.0f), 3.0f);
}

TEST(RandomHelperTest, SharedGeneratorIsReplacedByInitSeed) {
    RandomHelper::InitSeed(2024);
    RandomSafe reference(2024);
    EXPECT_EQ(RandomHelper::Range(0, 1000), reference.Next(0, 1000));
    const float v = RandomHelper::Range(0.0f, 1.0f);
    EXPECT_EQ(v, ExpectedFloatDraw(reference, 0.0f, 1.0f));
    EXPECT_EQ(RandomHelper::Range(10, 3), reference.Next(3, 10));

    auto before = RandomHelper::random();
    RandomHelper::InitSeed(2024);
    EXPECT_NE(RandomHelper::random(), before);
    EXPECT_EQ(RandomHelper::random()->Next(), RandomSafe(2024).Next());
}

}  // namespace
}  // namespace Net::Share
