/*
 * Pins RandomSafe to known sequences and derives the expected results of its other draws from
 * those raw samples. NextSequence builds a fresh generator for a seed, so a test can line up its
 * own generator with the raw values and see how many samples a call consumes. The remaining tests
 * cover seeding, argument errors, a replaced Sample, the clock-based default seed and draws from
 * several threads.
 */
#include "framework/base/helpers/RandomSafe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {
namespace {

std::vector<int32_t> NextSequence(int32_t seed, int count) {
    RandomSafe random(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < count; i++) values.push_back(random.Next());
    return values;
}

TEST(RandomSafeTest, SequencesOfNextForKnownSeeds) {
    struct Case {
        int32_t seed;
        std::vector<int32_t> expected;
    };
    // Literal values catch a change in seeding or stepping that a comparison of two generators
    // with the same code would miss.
    const std::vector<Case> cases = {
        {0,
         {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957, 1945678308, 949569752,
          2099272109, 587775847}},
        {1,
         {534011718, 237820880, 1002897798, 1657007234, 1412011072, 929393559, 760389092, 2026928803,
          217468053, 1379662799}},
        {42,
         {1434747710, 302596119, 269548474, 1122627734, 361709742, 563913476, 1555655117, 1101493307,
          372913049, 1634773126}},
    };
    for (const auto& c : cases) EXPECT_EQ(NextSequence(c.seed, 10), c.expected) << "seed " << c.seed;
}

TEST(RandomSafeTest, BoundedDrawsForSeedZero) {
    RandomSafe random(0);
    std::vector<int32_t> values;
    for (int i = 0; i < 10; i++) values.push_back(random.Next(0, 100));
    // The first raw sample 1559595546 divided by 2147483647 is about 0.726, which times 100
    // truncates to 72; the second, 1755192844, gives about 0.817 and so 81.
    EXPECT_EQ(values, (std::vector<int32_t>{72, 81, 76, 55, 20, 55, 90, 44, 97, 27}));

    RandomSafe same(0);
    EXPECT_EQ(same.Next(100), 72);  // Next(max) is Next(0, max) for max >= 0
    // An empty range is valid and returns its lower bound instead of raising.
    EXPECT_EQ(same.Next(5, 5), 5);
    EXPECT_EQ(same.Next(0), 0);
    // Each of the three calls above consumed one sample.
    EXPECT_EQ(same.Next(), NextSequence(0, 4)[3]);
}

TEST(RandomSafeTest, SeedSymmetry) {
    for (int32_t seed : {1, 42, 12345, 10000000, 161803398, 2147483647})
        EXPECT_EQ(NextSequence(seed, 60), NextSequence(-seed, 60)) << seed;
    // INT32_MIN has no positive counterpart in 32 bits, so it shares the sequence of INT32_MAX.
    EXPECT_EQ(NextSequence(INT32_MIN, 60), NextSequence(INT32_MAX, 60));
    // Seeds above MSEED make the seeding wrap around; the result must still be a valid sequence.
    for (int32_t v : NextSequence(INT32_MAX, 200)) {
        EXPECT_GE(v, 0);
        // A raw sample of 2147483647 would scale to 1.0 and let a bounded draw return its excluded
        // upper bound.
        EXPECT_LE(v, 2147483646);
    }
}

TEST(RandomSafeTest, NextDoubleIsTheScaledRawSample) {
    RandomSafe random(0);
    const std::vector<int32_t> raw = NextSequence(0, 5);
    // The comparison is exact, so the factor must be the precomputed reciprocal; a direct division
    // can differ in the last bit.
    for (int32_t r : raw) EXPECT_EQ(random.NextDouble(), r * (1.0 / 2147483647));
    RandomSafe first(0);
    EXPECT_NEAR(first.NextDouble(), 0.72624326996796, 1e-14);
}

TEST(RandomSafeTest, LargeRangeTakesTwoSamples) {
    RandomSafe random(7);
    const std::vector<int32_t> raw = NextSequence(7, 6);
    // The parity of the second sample picks the sign of the first. Adding 2147483646 moves the
    // result to 0 through 4294967292, and dividing by 4294967293 keeps it below 1. The product is
    // truncated as a 64-bit value because the range does not fit in 32 bits.
    auto expected = [](int32_t a, int32_t b, int64_t range, int32_t minValue) {
        if (b % 2 == 0) a = -a;
        const double d = (a + 2147483646.0) / 4294967293.0;
        return static_cast<int32_t>(static_cast<int64_t>(d * static_cast<double>(range)) + minValue);
    };
    EXPECT_EQ(random.Next(INT32_MIN, INT32_MAX), expected(raw[0], raw[1], 4294967295LL, INT32_MIN));
    // INT32_MAX minus -2 is 2147483649, just too large for int32_t, so this range also takes the
    // two-sample path.
    EXPECT_EQ(random.Next(-2, INT32_MAX), expected(raw[2], raw[3], 2147483649LL, -2));
    // Continuing at raw[4] shows that the two wide draws consumed exactly two samples each.
    EXPECT_EQ(random.Next(), raw[4]);
    // The widest range still only yields in-range values, across both signs.
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; i++) {
        const int32_t v = random.Next(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
        (v < 0 ? sawNegative : sawPositive) = true;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomSafeTest, ArgumentErrors) {
    RandomSafe random(0);
    // The exception is caught by hand because the name of the blamed parameter matters: the
    // two-bound form reports minValue, the single-bound form maxValue.
    try {
        random.Next(2, 1);
        FAIL();
    } catch (const platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "minValue");
        EXPECT_EQ(e.Message(), "");
    }
    try {
        random.Next(-1);
        FAIL();
    } catch (const platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "maxValue");
    }
}

TEST(RandomSafeTest, NextBytesTakesTheLowByteOfEachSample) {
    RandomSafe random(42);
    std::array<uint8_t, 10> bytes{};
    random.NextBytes(bytes);
    const std::vector<int32_t> raw = NextSequence(42, 10);
    for (size_t i = 0; i < bytes.size(); i++) EXPECT_EQ(bytes[i], raw[i] & 0xFF);
}

// A derived generator that replaces Sample changes the floating-point draws only.
class FixedSample : public RandomSafe {
public:
    using RandomSafe::RandomSafe;

protected:
    // With 0.5, Next(100) gives 50 and Next(10, 20) gives 10 + 0.5 * 10 = 15.
    double Sample() override { return 0.5; }
};

TEST(RandomSafeTest, ReplacedSampleReachesTheFloatingPointDrawsOnly) {
    FixedSample random(0);
    EXPECT_EQ(random.Next(100), 50);
    EXPECT_EQ(random.Next(10, 20), 15);
    EXPECT_EQ(random.NextDouble(), 0.5);
    EXPECT_EQ(random.Next(), 1559595546);  // still the first raw sample of seed 0
}

TEST(RandomSafeTest, DefaultSeedIsTheTickCounter) {
    // The manual clock holds the tick count still, so the seed taken by the constructor equals the
    // one read again for the comparison.
    platform::ScopedManualClock clock(123456);
    RandomSafe fromClock;
    EXPECT_EQ(fromClock.Next(), NextSequence(static_cast<int32_t>(platform::Clock::TickCount()), 1)[0]);
}

TEST(RandomSafeTest, ConcurrentDrawsTakeWholeSamples) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    RandomSafe shared(99);
    std::vector<std::vector<int32_t>> drawn(kThreads);
    {
        // The inner block joins the threads when the vector is destroyed, so the draws are
        // complete before they are collected. Each thread appends to its own vector, which leaves
        // the generator as the one object they contend for.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; i++) drawn[t].push_back(shared.Next());
            });
    }
    std::vector<int32_t> all;
    for (const auto& part : drawn) all.insert(all.end(), part.begin(), part.end());
    // The interleaving is unspecified, so the 8000 values are compared in sorted order; a sample
    // lost or handed out twice would still show.
    std::vector<int32_t> expected = NextSequence(99, kThreads * kPerThread);
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace Net::System
