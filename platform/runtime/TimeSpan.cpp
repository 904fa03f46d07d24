/*
 * Turns calendar parts and floating-point amounts into a signed 64-bit tick count, does checked
 * arithmetic on it and formats it as text. The double-valued factories differ only in the scale
 * they hand to one helper, which does the rounding and range checks. Each operation tests the
 * range before it multiplies or negates, so an unrepresentable result raises an exception instead
 * of wrapping.
 */
#include "platform/runtime/TimeSpan.h"

#include <cmath>

#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

// Division truncates toward zero, so a whole millisecond count within these bounds still fits in
// 64 bits once multiplied back to ticks. Both bounds are below 2^53 in magnitude and convert to
// double exactly.
constexpr int64_t kMaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr int64_t kMinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;
constexpr const char* kTooLong = "TimeSpan overflowed because the duration is too long.";

TimeSpan Interval(double value, int64_t scale) {
    if (std::isnan(value))
        throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    // The later cast truncates, so adding half a unit away from zero rounds: -2.5 ms becomes -3.0,
    // then -30,000 ticks.
    double millis = value * static_cast<double>(scale) + (value >= 0 ? 0.5 : -0.5);
    // Must precede the cast, which is undefined for a double outside the integer's range;
    // infinities are caught here too.
    if (millis > static_cast<double>(kMaxMilliseconds) || millis < static_cast<double>(kMinMilliseconds)) {
        throw OverflowException(kTooLong);
    }
    return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

}  // namespace

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds) {
    // Widening before multiplying keeps the sum from overflowing. Parts may be out of their usual
    // range or differ in sign: 1 hour and -30 minutes give 1800 seconds.
    int64_t total = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
    if (total > INT64_MAX / TicksPerSecond || total < INT64_MIN / TicksPerSecond) {
        throw ArgumentOutOfRangeException({}, kTooLong);
    }
    ticks_ = total * TicksPerSecond;
}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
    int64_t total = (int64_t{days} * 86400 + int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds) * 1000 +
                    milliseconds;
    if (total > kMaxMilliseconds || total < kMinMilliseconds) throw ArgumentOutOfRangeException({}, kTooLong);
    ticks_ = total * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) {
    return Interval(value, 86'400'000);
}
TimeSpan TimeSpan::FromHours(double value) {
    return Interval(value, 3'600'000);
}
TimeSpan TimeSpan::FromMinutes(double value) {
    return Interval(value, 60'000);
}
TimeSpan TimeSpan::FromSeconds(double value) {
    return Interval(value, 1000);
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
    return Interval(value, 1);
}

double TimeSpan::TotalMilliseconds() const {
    // MaxValue comes out slightly above the whole-millisecond bound, so the clamp does take effect
    // there.
    double value = static_cast<double>(ticks_) * (1.0 / TicksPerMillisecond);
    if (value > static_cast<double>(kMaxMilliseconds)) return static_cast<double>(kMaxMilliseconds);
    if (value < static_cast<double>(kMinMilliseconds)) return static_cast<double>(kMinMilliseconds);
    return value;
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
    int64_t result;
    if (__builtin_add_overflow(ticks_, other.ticks_, &result)) throw OverflowException(kTooLong);
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
    int64_t result;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &result)) throw OverflowException(kTooLong);
    return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const {
    // The minimum has no positive counterpart in 64 bits.
    if (ticks_ == INT64_MIN)
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Duration() const {
    if (ticks_ == INT64_MIN) {
        throw OverflowException(
            "The duration cannot be returned for TimeSpan.MinValue because the absolute value of "
            "TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    }
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

std::string TimeSpan::ToString() const {
    // Work on the magnitude as unsigned so that MinValue prints without overflow.
    bool negative = ticks_ < 0;
    uint64_t magnitude =
        negative ? uint64_t{0} - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    uint64_t days = magnitude / TicksPerDay;
    uint64_t time = magnitude % TicksPerDay;
    std::string text = negative ? "-" : "";
    if (days != 0) text += fmt::format("{}.", days);
    // The remainder is under one day, so hours need no modulo.
    text += fmt::format("{:02}:{:02}:{:02}", time / TicksPerHour, time / TicksPerMinute % 60,
                        time / TicksPerSecond % 60);
    uint64_t fraction = time % TicksPerSecond;
    // A second holds 10^7 ticks, hence seven padded digits: -15,000,000 ticks print as
    // "-00:00:01.5000000".
    if (fraction != 0) text += fmt::format(".{:07}", fraction);
    return text;
}

}  // namespace platform
