#include "framework/base/scheduling/TickWait.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "framework/base/scheduling/ThreadStop.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {

namespace {
constexpr int32_t kLongestWaitMs = 1000;
}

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
    } else {
        until = steady_clock::now() + milliseconds(1);
    }
    thread_local std::mutex mutex;
    thread_local std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_until(lock, CurrentThreadStopToken(), until, [] { return false; });
}

}  // namespace Net::Event
