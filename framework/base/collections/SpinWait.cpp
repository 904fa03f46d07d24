/*
 * Picks a wait for each call from a step counter that grows with every call: short busy spins at
 * first, then yields mixed with long spins, then 1 ms sleeps. The counter is the only state
 * carried between calls, so a caller loops on its condition and calls once per failed check.
 */
#include "framework/base/collections/SpinWait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Net::System {
namespace {

constexpr int32_t kYieldThreshold = 10;
constexpr int32_t kSleepThreshold = 20;
constexpr int32_t kMaxSpinIterations = 1 << 12;

bool SingleProcessor() {
    // The processor count is read once and kept; hardware_concurrency returns 0 when it cannot
    // tell, which counts as a single processor here.
    static const bool single = std::thread::hardware_concurrency() <= 1;
    return single;
}

void BusySpin(int32_t iterations) {
    for (int32_t i = 0; i < iterations; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
}

}  // namespace

void SpinWait::SpinOnce() {
    int32_t step = count_;
    // Going back to 20 rather than 0 avoids signed overflow and keeps a very long wait in the
    // sleeping stage.
    count_ = count_ == INT32_MAX ? kSleepThreshold : count_ + 1;
    if (step >= kSleepThreshold) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (SingleProcessor()) {
        std::this_thread::yield();
    } else if (step < kYieldThreshold) {
        // Step 0 spins 4 times, step 3 spins 32 and step 9 spins 2048.
        BusySpin(std::min(4 << step, kMaxSpinIterations));
    } else if ((step - kYieldThreshold) % 2 == 0) {
        // Every fifth yield is a zero-length sleep, which also lets lower-priority threads run.
        if ((step - kYieldThreshold) / 2 % 5 == 4) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(0));
        } else {
            std::this_thread::yield();
        }
    } else {
        BusySpin(kMaxSpinIterations);
    }
}

}  // namespace Net::System
