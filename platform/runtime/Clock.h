#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

// A source of time. Every millisecond tick and wall-clock read of the system goes through the one
// installed source (see Clock), so tests can move time instead of sleeping.
class IClockSource {
public:
    virtual ~IClockSource() = default;
    // Monotonic milliseconds since an arbitrary start, never wrapping.
    virtual uint64_t Milliseconds() = 0;
    // Wall clock, UTC, as 100-nanosecond ticks since 0001-01-01 00:00.
    virtual int64_t UtcNowTicks() = 0;
    // Offset of local time from UTC, in 100-nanosecond ticks, at the given UTC instant.
    virtual int64_t LocalOffsetTicks(int64_t utcTicks) = 0;
    // Lets `milliseconds` pass on the calling thread.
    virtual void Sleep(uint64_t milliseconds) = 0;
};

// The real clock: steady_clock for ticks, system_clock and the process time zone for the wall clock.
class SystemClockSource final : public IClockSource {
public:
    uint64_t Milliseconds() override;
    int64_t UtcNowTicks() override;
    int64_t LocalOffsetTicks(int64_t utcTicks) override;
    void Sleep(uint64_t milliseconds) override;
};

// A clock that moves only when told to. Thread-safe.
class ManualClockSource final : public IClockSource {
public:
    explicit ManualClockSource(uint64_t startMilliseconds = 0, int64_t utcTicks = 0,
                               int64_t localOffsetTicks = 0);

    uint64_t Milliseconds() override;
    int64_t UtcNowTicks() override;
    int64_t LocalOffsetTicks(int64_t utcTicks) override;
    // Does not block: the clock moves forward by the time slept, as a real sleep would see it.
    void Sleep(uint64_t milliseconds) override;

    // Moves both the tick counter and the wall clock forward.
    void Advance(uint64_t milliseconds);
    void SetMilliseconds(uint64_t milliseconds);
    void SetUtcTicks(int64_t utcTicks);
    void SetLocalOffsetTicks(int64_t offsetTicks);

private:
    std::mutex mutex_;
    uint64_t milliseconds_;
    int64_t utcTicks_;
    int64_t localOffsetTicks_;
};

// The process-wide clock. Any thread may read it, without a lock (the event thread reads it thousands
// of times a second); installing a source is meant for start-up and tests, and a read that began before
// an install may still see the previous source.
class Clock {
public:
    Clock() = delete;

    // The platform's millisecond counter since start: 32 bits, unsigned, wrapping after ~49.7 days.
    static uint32_t TickCount();
    // The same counter read as a signed 32-bit number, as some seeds and stamps take it.
    static int32_t TickCountSigned() { return static_cast<int32_t>(TickCount()); }
    // The full, non-wrapping millisecond count.
    static uint64_t Milliseconds();
    // Wall clock as 100-ns ticks since 0001-01-01: UTC and local.
    static int64_t UtcNowTicks();
    static int64_t LocalNowTicks();
    // Waits `milliseconds` on the calling thread by the installed source (a manual clock jumps instead).
    static void Sleep(uint64_t milliseconds);

    // Installs a source (null restores the system clock). Returns the previous one.
    static std::shared_ptr<IClockSource> SetSource(std::shared_ptr<IClockSource> source);
    static std::shared_ptr<IClockSource> Source();
};

// Wrap-safe comparisons of 32-bit ticks: valid while the two ticks lie less than 2^31 ms apart.
constexpr int32_t TickDiff(uint32_t later, uint32_t earlier) {
    return static_cast<int32_t>(later - earlier);
}
constexpr bool TickReached(uint32_t now, uint32_t deadline) {
    return TickDiff(now, deadline) >= 0;
}

// Installs a ManualClockSource for the lifetime of a scope (tests).
class ScopedManualClock {
public:
    explicit ScopedManualClock(uint64_t startMilliseconds = 0, int64_t utcTicks = 0);
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    ManualClockSource& operator*() { return *clock_; }
    ManualClockSource* operator->() { return clock_.get(); }

private:
    std::shared_ptr<ManualClockSource> clock_;
    std::shared_ptr<IClockSource> previous_;
};

}  // namespace platform
