#include "platform/runtime/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

namespace platform {

namespace {

// 100-ns ticks between 0001-01-01 and the Unix epoch.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10'000'000LL;

// The installed source. Replaced under the mutex, which also bumps the generation; never destroyed, as
// threads may read the clock while statics go at exit.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<IClockSource> source = std::make_shared<SystemClockSource>();
    std::atomic<uint64_t> generation{1};
};

Installed& TheInstalled() {
    static auto* installed = new Installed();
    return *installed;
}

// Each thread keeps the source it last read with its generation, so a read takes no lock and copies
// no shared pointer: one atomic load, and the lock only in the first read after a source was installed.
// The thread's copy keeps a replaced source alive while that thread may still be inside it.
struct ThreadCache {
    uint64_t generation = 0;
    std::shared_ptr<IClockSource> source;
};

const std::shared_ptr<IClockSource>& CurrentSource() {
    thread_local ThreadCache cache;
    Installed& installed = TheInstalled();
    if (cache.generation != installed.generation.load(std::memory_order_acquire)) {
        std::lock_guard lock(installed.mutex);
        cache.source = installed.source;
        cache.generation = installed.generation.load(std::memory_order_relaxed);
    }
    return cache.source;
}

}  // namespace

uint64_t SystemClockSource::Milliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t SystemClockSource::UtcNowTicks() {
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + sinceEpoch / 100;
}

int64_t SystemClockSource::LocalOffsetTicks(int64_t utcTicks) {
    std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

void SystemClockSource::Sleep(uint64_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ManualClockSource::ManualClockSource(uint64_t startMilliseconds, int64_t utcTicks, int64_t localOffsetTicks)
    : milliseconds_(startMilliseconds), utcTicks_(utcTicks), localOffsetTicks_(localOffsetTicks) {}

uint64_t ManualClockSource::Milliseconds() {
    std::lock_guard lock(mutex_);
    return milliseconds_;
}

int64_t ManualClockSource::UtcNowTicks() {
    std::lock_guard lock(mutex_);
    return utcTicks_;
}

int64_t ManualClockSource::LocalOffsetTicks(int64_t) {
    std::lock_guard lock(mutex_);
    return localOffsetTicks_;
}

void ManualClockSource::Advance(uint64_t milliseconds) {
    std::lock_guard lock(mutex_);
    milliseconds_ += milliseconds;
    utcTicks_ += static_cast<int64_t>(milliseconds) * 10'000;
}

void ManualClockSource::Sleep(uint64_t milliseconds) {
    Advance(milliseconds);
}

void ManualClockSource::SetMilliseconds(uint64_t milliseconds) {
    std::lock_guard lock(mutex_);
    milliseconds_ = milliseconds;
}

void ManualClockSource::SetUtcTicks(int64_t utcTicks) {
    std::lock_guard lock(mutex_);
    utcTicks_ = utcTicks;
}

void ManualClockSource::SetLocalOffsetTicks(int64_t offsetTicks) {
    std::lock_guard lock(mutex_);
    localOffsetTicks_ = offsetTicks;
}

std::shared_ptr<IClockSource> Clock::Source() {
    return CurrentSource();
}

std::shared_ptr<IClockSource> Clock::SetSource(std::shared_ptr<IClockSource> source) {
    if (!source) source = std::make_shared<SystemClockSource>();
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    auto previous = std::exchange(installed.source, std::move(source));
    installed.generation.fetch_add(1, std::memory_order_release);
    return previous;
}

uint64_t Clock::Milliseconds() {
    return CurrentSource()->Milliseconds();
}

uint32_t Clock::TickCount() {
    return static_cast<uint32_t>(Milliseconds());
}

void Clock::Sleep(uint64_t milliseconds) {
    CurrentSource()->Sleep(milliseconds);
}

int64_t Clock::UtcNowTicks() {
    return CurrentSource()->UtcNowTicks();
}

int64_t Clock::LocalNowTicks() {
    const auto& source = CurrentSource();
    int64_t utc = source->UtcNowTicks();
    return utc + source->LocalOffsetTicks(utc);
}

ScopedManualClock::ScopedManualClock(uint64_t startMilliseconds, int64_t utcTicks)
    : clock_(std::make_shared<ManualClockSource>(startMilliseconds, utcTicks)),
      previous_(Clock::SetSource(clock_)) {}

ScopedManualClock::~ScopedManualClock() {
    Clock::SetSource(previous_);
}

}  // namespace platform
