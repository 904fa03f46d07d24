#include <cstdint>

#include <gtest/gtest.h>

#include "framework/base/scheduling/TimerTick.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {
namespace {

TEST(TimerTickTest, OneTruePerStepAndAtEachWindowStart) {
    platform::ScopedManualClock clock(5000);
    TimerTick tick;
    EXPECT_EQ(tick.startTick, 5000u);
    EXPECT_EQ(tick.nextTick, 6000u);
    int trues = 0;
    for (uint32_t ms = 0; ms < 1000; ++ms) {
        for (int call = 0; call < 3; ++call) trues += tick.CheckTimeout(5000 + ms, 10, false) ? 1 : 0;
    }
    EXPECT_EQ(trues, 100);                            // frames 0 to 99
    EXPECT_TRUE(tick.CheckTimeout(6000, 10, false));  // the new window's start
    EXPECT_TRUE(tick.CheckTimeout(6000, 10, false));  // and its frame 0
    EXPECT_FALSE(tick.CheckTimeout(6000, 10, false));
    // A late window is not made up: after a stall the next window simply starts.
    EXPECT_TRUE(tick.CheckTimeout(9000, 10, false));
    EXPECT_EQ(tick.frame, 0u);
    EXPECT_EQ(tick.nextTick, 10000u);
}

TEST(TimerTickTest, WindowAcrossTheTopOfTheCounter) {
    platform::ScopedManualClock clock(uint64_t{0xFFFFFFFF} - 299);
    TimerTick tick;
    int trues = 0;
    uint32_t t = tick.startTick;
    for (int ms = 0; ms < 2000; ++ms, ++t) trues += tick.CheckTimeout(t, 100, false) ? 1 : 0;
    EXPECT_EQ(trues, 2 * 10 + 1);  // two windows of ten steps, and the second window's start
}

}  // namespace
}  // namespace Net::Event
