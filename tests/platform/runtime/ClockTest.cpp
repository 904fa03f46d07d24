#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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

// Readers on other threads keep reading while sources are installed: a read that starts after an
// install has returned sees the new source, never a stale one.
TEST(ClockTest, ReadersOnOtherThreadsSeeEachInstalledSource) {
    constexpr int kReaders = 3;
    constexpr int kRounds = 200;
    std::atomic<int> round{-1};
    std::atomic<int> acks{0};
    std::atomic<int> stale{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            int seen = -1;
            while (seen < kRounds - 1) {
                const int now = round.load();
                (void)Clock::TickCount();  // reads between rounds too
                if (now == seen) continue;
                if (Clock::Milliseconds() != 1'000'000u + static_cast<uint64_t>(now)) stale.fetch_add(1);
                seen = now;
                acks.fetch_add(1);
            }
        });
    }
    auto previous = Clock::Source();
    for (int k = 0; k < kRounds; ++k) {
        Clock::SetSource(std::make_shared<ManualClockSource>(1'000'000u + static_cast<uint64_t>(k)));
        round.store(k);
        while (acks.load() < (k + 1) * kReaders) std::this_thread::yield();
    }
    for (auto& reader : readers) reader.join();
    Clock::SetSource(previous);
    EXPECT_EQ(stale.load(), 0);
    EXPECT_EQ(Clock::Source(), previous);
}

}  // namespace
}  // namespace platform
