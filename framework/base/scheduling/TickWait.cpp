#include "framework/base/scheduling/TickWait.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "framework/base/scheduling/ThreadStop.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {

namespace {

constexpr int32_t kLongestWaitMs = 1000;
// Waits up to this long sleep in one absolute-time system call: the event thread waits about a
// millisecond a thousand times a second, and a stop request is then answered within the wait anyway.
// Longer waits stay interruptible by the stop request.
constexpr int32_t kUninterruptedWaitMs = 2;

void SleepUntil(std::chrono::steady_clock::time_point until) {
    // steady_clock is CLOCK_MONOTONIC.
    const auto since = until.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    timespec at{};
    at.tv_sec = static_cast<time_t>(seconds.count());
    at.tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace

void WaitUntilTick(uint32_t deadline) {
    using namespace std::chrono;
    const std::shared_ptr<platform::IClockSource> source = platform::Clock::Source();
    const uint64_t now = source->Milliseconds();
    const int32_t ahead = std::min(platform::TickDiff(deadline, static_cast<uint32_t>(now)), kLongestWaitMs);
    if (ahead <= 0) return;

    steady_clock::time_point until;
    if (dynamic_cast<platform::SystemClockSource*>(source.get()) != nullptr) {
        // The system source counts steady_clock milliseconds, so the tick maps to an exact instant.
        until = steady_clock::time_point(duration_cast<steady_clock::duration>(milliseconds(now + ahead)));
        if (ahead <= kUninterruptedWaitMs) {
            if (!CurrentThreadStopToken().stop_requested()) SleepUntil(until);
            return;
        }
    } else {
        until = steady_clock::now() + milliseconds(1);
    }
    thread_local std::mutex mutex;
    thread_local std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_until(lock, CurrentThreadStopToken(), until, [] { return false; });
}

}  // namespace Net::Event
