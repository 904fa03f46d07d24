/*
 * Checks a date-time and a duration that both count ticks of 100 nanoseconds. A date-time counts
 * from the start of year 1 and must stay within year 9999, with ArgumentOutOfRangeException
 * beyond; a duration may use the whole signed 64-bit range, and its arithmetic raises
 * OverflowException. Tests of the current time install a manual clock first, so their results do
 * not depend on the machine's time or zone.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

constexpr int64_t kHour = TimeSpan::TicksPerHour;

TEST(DateTimeTest, TicksAndCalendarFields) {
    // 730119 days lie between year 1 and year 2000, times 864000000000 ticks a day.
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000LL);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000LL);
    // A millisecond has 10000 ticks, so .999 stops 9999 ticks short of the last one in the year.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9999);

    struct Case {
        int32_t year, month, day;
        DayOfWeek dayOfWeek;
        int32_t dayOfYear;
    };
    // The years test the leap rule for centuries: in 2000 day 60 is February 29 (31 + 29), in 1900
    // it is already March 1 (31 + 28 + 1), and 2100 has 365 days.
    const Case cases[] = {
        {2000, 2, 29, DayOfWeek::Tuesday, 60}, {2024, 12, 31, DayOfWeek::Tuesday, 366},
        {1, 1, 1, DayOfWeek::Monday, 1},       {9999, 12, 31, DayOfWeek::Friday, 365},
        {1900, 3, 1, DayOfWeek::Thursday, 60}, {2100, 12, 31, DayOfWeek::Friday, 365},
    };
    for (const Case& c : cases) {
        DateTime date(c.year, c.month, c.day, 13, 14, 15, 16);
        EXPECT_EQ(date.Year(), c.year);
        EXPECT_EQ(date.Month(), c.month);
        EXPECT_EQ(date.Day(), c.day);
        EXPECT_EQ(date.DayOfWeek(), c.dayOfWeek) << c.year;
        EXPECT_EQ(date.DayOfYear(), c.dayOfYear) << c.year;
        EXPECT_EQ(date.Hour(), 13);
        EXPECT_EQ(date.Minute(), 14);
        EXPECT_EQ(date.Second(), 15);
        EXPECT_EQ(date.Millisecond(), 16);
        EXPECT_EQ(date.Date(), DateTime(c.year, c.month, c.day));
    }
}

TEST(DateTimeTest, RangeChecksRaiseArgumentOutOfRange) {
    EXPECT_THROW(DateTime(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), ArgumentOutOfRangeException);
    EXPECT_NO_THROW(DateTime(DateTime::MaxTicks));
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(0, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 13, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 4, 31), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 60, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), ArgumentOutOfRangeException);
    try {
        // That a negative count throws is checked above; this part looks at the parameter name the
        // exception carries.
        DateTime(-5);
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "ticks");
    }

    DateTime last = DateTime::MaxValue();
    EXPECT_THROW(last.AddTicks(1), ArgumentOutOfRangeException);
    // The sum would still fit 64 bits, so it is the date range that stops it, not an integer
    // overflow.
    EXPECT_THROW(last + TimeSpan(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue() - TimeSpan(1), ArgumentOutOfRangeException);
    EXPECT_THROW(last.AddDays(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime().AddDays(1e300), ArgumentOutOfRangeException);
    // NaN compares false with both limits, so a check for too small or too large alone would let
    // it through.
    EXPECT_THROW(DateTime().AddDays(std::nan("")), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, KindIsKeptButNotCompared) {
    DateTime utc(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    // Ticks alone carry no kind, so a date built from them is Unspecified.
    EXPECT_EQ(DateTime(utc.Ticks()).Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Local).Kind(), DateTimeKind::Local);
    // SpecifyKind changes the label and leaves the ticks alone, and comparison looks at the ticks
    // only.
    EXPECT_EQ(utc, DateTime::SpecifyKind(utc, DateTimeKind::Local));
    EXPECT_EQ(utc.AddHours(1).Kind(), DateTimeKind::Utc);
    EXPECT_LT(utc, utc.AddTicks(1));
}

TEST(DateTimeTest, NowAndConversionsUseTheInjectableClock) {
    DateTime utc(2024, 3, 5, 22, 0, 0, DateTimeKind::Utc);
    // The wall clock starts at 22:00 UTC on March 5. With the offset of 8 hours, local time is
    // 06:00 on March 6, so the local date differs from the UTC one.
    ScopedManualClock clock(0, utc.Ticks());
    clock->SetLocalOffsetTicks(8 * kHour);

    EXPECT_EQ(DateTime::UtcNow(), utc);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    DateTime now = DateTime::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(now, DateTime(2024, 3, 6, 6, 0, 0));
    EXPECT_EQ(DateTime::Today(), DateTime(2024, 3, 6));
    EXPECT_EQ(utc.ToLocalTime(), now);
    EXPECT_EQ(now.ToUniversalTime(), utc);
    // A time that is already local must not be shifted by the offset a second time.
    EXPECT_EQ(now.ToLocalTime().Ticks(), now.Ticks());

    // The countdown to the next local midnight.
    TimeSpan left = DateTime::Today().AddDays(1) - DateTime::Now();
    // From 06:00 to the next midnight.
    EXPECT_EQ(left.Hours(), 18);
    EXPECT_EQ(left.Minutes(), 0);
    // 90 seconds later 17:58:30 are left, hence 58 minutes.
    clock->Advance(90'000);
    EXPECT_EQ((DateTime::Today().AddDays(1) - DateTime::Now()).Minutes(), 58);
}

TEST(DateTimeTest, CalendarArithmetic) {
    // February has no day 31, so the day is cut to the last one of the month, 29 in a leap year.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    // Thirteen months back from March 2024 is February 2023, which ends on the 28th.
    EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-13), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(0.5), DateTime(2024, 1, 1, 12, 0, 0));
    // Double-valued adds round to the millisecond.
    EXPECT_EQ(DateTime(2024, 1, 1).AddMilliseconds(0.5).Ticks() - DateTime(2024, 1, 1).Ticks(),
              TimeSpan::TicksPerMillisecond);
    EXPECT_EQ((DateTime(2024, 1, 2) - DateTime(2024, 1, 1)).TotalHours(), 24.0);
}

TEST(DateTimeTest, TextForms) {
    // The added ticks are 0.1234567 s: "o" shows all seven digits, "fff" cuts them to .123 without
    // rounding.
    DateTime time = DateTime(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc).AddTicks(1234567);
    struct Case {
        const char* format;
        const char* text;
    };
    // An empty format means the same as "G". M stands for the month and m for the minute, one
    // letter leaves out the leading zero, and text in quotes or after a backslash is copied as it
    // is.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
        {"G", "03/05/2024 07:08:09"},
        {"", "03/05/2024 07:08:09"},
        {"o", "2024-03-05T07:08:09.1234567Z"},
        {"s", "2024-03-05T07:08:09"},
        {"yy/M/d H:m:s", "24/3/5 7:8:9"},
        {"h:mm tt", "7:08 AM"},
        {"dddd, MMMM d", "Tuesday, March 5"},
        {"ddd MMM", "Tue Mar"},
        {"HH:mm:ss.fff", "07:08:09.123"},
        {"'Year' yyyy \\H", "Year 2024 H"},
    };
    for (const Case& c : cases) EXPECT_EQ(time.ToString(c.format), c.text) << c.format;
    EXPECT_EQ(DateTime(2024, 3, 5, 17, 0, 0).ToString("hh tt"), "05 PM");
    // FFF drops trailing zeros, and when no digit is left the point goes too.
    EXPECT_EQ(DateTime(2024, 3, 5).ToString("ss.FFF"), "00");
    EXPECT_EQ(time.ToString(), "03/05/2024 07:08:09");
    EXPECT_EQ(fmt::format("[{0}]", DateTime(2024, 3, 5)), "[03/05/2024 00:00:00]");
    // A single letter is taken as the name of a standard format, and an unknown one is an error,
    // as is a quote left open.
    EXPECT_THROW(time.ToString("Q"), FormatException);
    EXPECT_THROW(time.ToString("'open"), FormatException);
}

TEST(TimeSpanTest, ComponentsTotalsAndText) {
    TimeSpan span(1, 2, 3, 4, 5);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 5);
    // Days and the seven-digit fraction appear only when they are not zero, as the empty span
    // below shows.
    EXPECT_EQ(span.ToString(), "1.02:03:04.0050000");
    EXPECT_EQ(TimeSpan().ToString(), "00:00:00");
    EXPECT_EQ(TimeSpan::FromSeconds(-1.5).ToString(), "-00:00:01.5000000");
    // This value has no positive counterpart in 64 bits, so its text cannot be made by simply
    // negating it first.
    EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).TotalSeconds(), 1.5);
    EXPECT_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    EXPECT_EQ(TimeSpan(0, 0, 90).TotalMilliseconds(), 90000.0);
    // In a negative span the components are negative too.
    EXPECT_EQ(TimeSpan(-1, 0, 0).Hours(), -1);
}

TEST(TimeSpanTest, RoundingAndOverflow) {
    // Halves round away from zero: 0.4 ms gives 0, 0.5 ms gives 1 ms and -0.5 ms gives -1 ms.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.4).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.5).Ticks(), TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(TimeSpan::FromMilliseconds(-0.5).Ticks(), -TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(TimeSpan::FromSeconds(2.5).Ticks(), 25'000'000);
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), ArgumentException);
    EXPECT_THROW(TimeSpan::FromDays(1e20), OverflowException);
    // The smallest value is -2^63 while the largest is 2^63 - 1, so neither Negate nor Duration
    // has a result to return.
    EXPECT_THROW(TimeSpan::MinValue().Negate(), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue().Duration(), OverflowException);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue() - TimeSpan(1), OverflowException);
    // Too large a sum in the constructor counts as a bad argument, not as an overflow as in the
    // arithmetic above.
    EXPECT_THROW(TimeSpan(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0), ArgumentOutOfRangeException);
    // At the very end of the range the total is cut to whole milliseconds: 922337203685477,
    // without the .5807 that the ticks would give.
    EXPECT_EQ(TimeSpan::MaxValue().TotalMilliseconds(),
              static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond));
}

}  // namespace
}  // namespace platform
