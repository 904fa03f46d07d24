#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace platform {

// A signed duration in 100-nanosecond ticks, the time-span value of the runtime (64-bit tick count on the
// wire). A plain value type; any thread may use it.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // hours:minutes:seconds and days.hours:minutes:seconds[.milliseconds]; a total outside the tick
    // range raises ArgumentOutOfRangeException.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    // The double-valued factories round to the nearest whole millisecond, half away from zero, as the
    // engine's runtime does; NaN raises ArgumentException, a value out of range OverflowException.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr int32_t Days() const { return static_cast<int32_t>(ticks_ / TicksPerDay); }
    constexpr int32_t Hours() const { return static_cast<int32_t>((ticks_ / TicksPerHour) % 24); }
    constexpr int32_t Minutes() const { return static_cast<int32_t>((ticks_ / TicksPerMinute) % 60); }
    constexpr int32_t Seconds() const { return static_cast<int32_t>((ticks_ / TicksPerSecond) % 60); }
    constexpr int32_t Milliseconds() const {
        return static_cast<int32_t>((ticks_ / TicksPerMillisecond) % 1000);
    }

    double TotalDays() const { return static_cast<double>(ticks_) * (1.0 / TicksPerDay); }
    double TotalHours() const { return static_cast<double>(ticks_) * (1.0 / TicksPerHour); }
    double TotalMinutes() const { return static_cast<double>(ticks_) * (1.0 / TicksPerMinute); }
    double TotalSeconds() const { return static_cast<double>(ticks_) * (1.0 / TicksPerSecond); }
    // Clamped to the millisecond range of the tick count, as the platform's property is.
    double TotalMilliseconds() const;

    // Checked arithmetic: a result outside the 64-bit tick range raises OverflowException.
    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;

    // "[-][d.]hh:mm:ss[.fffffff]", the constant form: "00:00:00", "1.02:03:04.5000000".
    std::string ToString() const;

    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a.Add(b); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a.Subtract(b); }
    TimeSpan operator-() const { return Negate(); }
    TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
    TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
    friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    int64_t ticks_ = 0;
};

}  // namespace platform

template <>
struct std::hash<platform::TimeSpan> {
    size_t operator()(platform::TimeSpan value) const noexcept { return std::hash<int64_t>()(value.Ticks()); }
};

template <>
struct fmt::formatter<platform::TimeSpan> : fmt::formatter<std::string_view> {
    auto format(platform::TimeSpan value, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(value.ToString(), ctx);
    }
};
