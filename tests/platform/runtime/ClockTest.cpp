#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ClockTest, ManualClockDrivesTickCountAndWallClock) {
    ScopedManualClock clock(1000, 5'000'000);
    EXPECT_EQ(Clock::TickCount(), 1000u);
    clock->Advance(250);
    EXPECT_EQ(Clock::TickCount(), 1250u);
    EXPECT_EQ(Clock::UtcNowTicks(), 5'000'000 + 250 * 10'000);
    clock->SetLocalOffsetTicks(8LL * 3600 * 10'000'000);
    EXPECT_EQ(Clock::LocalNowTicks() - Clock::UtcNowTicks(), 8LL * 3600 * 10'000'000);
    // A sleep under the manual clock returns at once with the time slept gone by.
    Clock::Sleep(1000);
    EXPECT_EQ(Clock::TickCount(), 2250u);
}

TEST(ClockTest, TickWrapsPast32BitsAndWrapSafeComparisonHolds) {
    ScopedManualClock clock(0xFFFFFFFFull - 100);
    const uint32_t start = Clock::TickCount();
    const uint32_t deadline = start + 5000;  // wraps past zero
    EXPECT_LT(deadline, start);
    EXPECT_FALSE(TickReached(Clock::TickCount(), deadline));

    clock->Advance(4999);
    EXPECT_LT(Clock::TickCount(), start);  // the counter itself wrapped
    EXPECT_FALSE(TickReached(Clock::TickCount(), deadline));
    EXPECT_EQ(TickDiff(deadline, Clock::TickCount()), 1);

    clock->Advance(1);
    EXPECT_TRUE(TickReached(Clock::TickCount(), deadline));
    EXPECT_EQ(Clock::Milliseconds(), 0xFFFFFFFFull - 100 + 5000);
}

TEST(ClockTest, ScopeRestoresPreviousSource) {
    auto before = Clock::Source();
    {
        ScopedManualClock clock(42);
        EXPECT_NE(Clock::Source(), before);
    }
    EXPECT_EQ(Clock::Source(), before);
}

}  // namespace
}  // namespace platform
