#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/runtime/TimeSpan.h"

namespace platform {

// Whether a date-time is UTC, local, or neither. The wire carries ticks only, so a date-time read
// back is Unspecified.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : uint8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A point in time: 100-ns ticks since 0001-01-01 00:00 of the proleptic Gregorian calendar, valid up to
// the last tick of 9999-12-31, plus its kind. Construction and arithmetic outside that range raise
// ArgumentOutOfRangeException. Equality and order look at the ticks only, not at the kind. Now and
// UtcNow read the injectable platform::Clock. A plain value type; any thread may use it.
class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;

    constexpr DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }
    static bool IsLeapYear(int32_t year);
    static int32_t DaysInMonth(int32_t year, int32_t month);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t DayOfYear() const;
    platform::DayOfWeek DayOfWeek() const;
    int32_t Hour() const { return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int32_t Minute() const { return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int32_t Second() const { return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int32_t Millisecond() const {
        return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerMillisecond % 1000);
    }
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(int64_t value) const;
    // The double-valued adds round to whole milliseconds, half away from zero.
    DateTime AddDays(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMilliseconds(double value) const;
    // Keeps the time of day; the day is clipped to the length of the target month.
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t years) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime Subtract(TimeSpan value) const;

    // Conversions through the clock's local offset. Unspecified counts as UTC for ToLocalTime and as
    // local for ToUniversalTime; results are clamped to the valid range.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    // The invariant general form "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // A custom pattern ("yyyy-MM-dd HH:mm:ss", with y M d h H m s f F t and quoted literals) or one of
    // the standard letters d D t T g G s u o. An unknown standard letter raises FormatException.
    std::string ToString(std::string_view format) const;

    friend DateTime operator+(DateTime a, TimeSpan b);
    friend DateTime operator-(DateTime a, TimeSpan b);
    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

private:
    struct Civil {
        int32_t year, month, day, dayOfYear;
    };
    Civil ToCivil() const;

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace platform

template <>
struct std::hash<platform::DateTime> {
    size_t operator()(platform::DateTime value) const noexcept { return std::hash<int64_t>()(value.Ticks()); }
};

template <>
struct fmt::formatter<platform::DateTime> : fmt::formatter<std::string_view> {
    auto format(platform::DateTime value, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(value.ToString(), ctx);
    }
};
