#pragma once

#include <cstdint>
#include <string>

namespace Net::Event {

// A local date-time as the log facade needs it: 100-ns ticks since 0001-01-01 00:00 local time, its
// calendar fields and the "yyyy-MM-dd HH:mm:ss" text of every log line. Now() reads the injectable
// platform clock. A plain value; any thread.
class LogTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

    constexpr LogTime() = default;
    explicit constexpr LogTime(int64_t ticks) : ticks_(ticks) {}
    static LogTime Now();

    constexpr int64_t Ticks() const { return ticks_; }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t Hour() const { return static_cast<int32_t>(ticks_ / (3600 * TicksPerSecond) % 24); }
    int32_t Minute() const { return static_cast<int32_t>(ticks_ / (60 * TicksPerSecond) % 60); }
    int32_t Second() const { return static_cast<int32_t>(ticks_ / TicksPerSecond % 60); }

    // Midnight at the start of the following day.
    LogTime NextMidnight() const { return LogTime((ticks_ / TicksPerDay + 1) * TicksPerDay); }

    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

    friend constexpr bool operator==(LogTime a, LogTime b) { return a.ticks_ == b.ticks_; }

private:
    int64_t ticks_ = 0;
};

}  // namespace Net::Event
