/*
 * Turns calendar fields into a tick count and back, and builds checked arithmetic, clock reads,
 * zone conversion and text output on that count. Calendar input passes through DateToTicks and
 * TimeToTicks into the tick constructor, which checks range and kind. The calendar getters,
 * AddMonths and ToString go the other way through ToCivil. The double-valued adds meet in
 * AddScaled and end in AddTicks, while AddYears goes through AddMonths. Arithmetic throws when the
 * result leaves the range, whereas clock reads and zone conversions clamp it.
 */
#include "platform/runtime/DateTime.h"

#include <cmath>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

// Days before a month, so entry month - 1 is the offset of its first day and days[month] -
// days[month - 1] is its length. The thirteenth entry makes that subtraction work for December.
// Leap February: 60 - 31 = 29.
constexpr int32_t kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
// Cycle lengths for ToCivil: 400 years hold 97 leap days (400 * 365 + 97), a plain century 24, and
// a four-year group one.
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;
// Milliseconds between 0001-01-01 and 10000-01-01: the bound of the double-valued adds.
constexpr int64_t kMaxMillis = 3652059LL * 86'400'000LL;
constexpr const char* kUnrepresentable =
    "The added or subtracted value results in an un-representable DateTime.";

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

bool LeapYear(int32_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Counts the days in the full years before this one, adding a leap day per fourth year, removing
// centuries and restoring every 400th year. For 2000-03-01, y = 1999 gives 729635 + 499 - 19 + 4 =
// 730119, and 60 days before March make 730179.
int64_t DateToTicks(int32_t year, int32_t month, int32_t day) {
    if (year >= 1 && year <= 9999 && month >= 1 && month <= 12) {
        const int32_t* days = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
        // The month must already be known to lie in 1 to 12 here, because it indexes the table.
        if (day >= 1 && day <= days[month] - days[month - 1]) {
            int64_t y = year - 1;
            int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
            return n * TimeSpan::TicksPerDay;
        }
    }
    throw ArgumentOutOfRangeException(
        {}, "Year, Month, and Day parameters describe an un-representable DateTime.");
}

// Accepts 00:00:00 to 23:59:59; an hour of 24 or a second of 60 throws. The result is below one
// day, so adding it to DateToTicks cannot spill into the next date.
int64_t TimeToTicks(int32_t hour, int32_t minute, int32_t second) {
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60) {
        return (int64_t{hour} * 3600 + int64_t{minute} * 60 + second) * TimeSpan::TicksPerSecond;
    }
    throw ArgumentOutOfRangeException(
        {}, "Hour, Minute, and Second parameters describe an un-representable DateTime.");
}

int64_t Clamp(int64_t ticks) {
    return ticks < DateTime::MinTicks   ? DateTime::MinTicks
           : ticks > DateTime::MaxTicks ? DateTime::MaxTicks
                                        : ticks;
}

}  // namespace

// The other constructors end up here, so the range check holds for calendar input as well. Both
// bounds are valid values.
DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < MinTicks || ticks > MaxTicks) {
        throw ArgumentOutOfRangeException(
            "ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    }
    // An enum variable can hold a number outside its named values after a cast, so the kind is
    // checked too.
    if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc && kind != DateTimeKind::Local) {
        throw ArgumentException("Invalid DateTimeKind value.", "kind");
    }
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day), kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second), kind) {}

// Checks the milliseconds first, then assigns a complete temporary, so range and kind still pass
// through the tick constructor.
DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, DateTimeKind kind) {
    if (millisecond < 0 || millisecond >= 1000) {
        throw ArgumentOutOfRangeException("millisecond", "Valid values are between 0 and 999, inclusive.");
    }
    *this = DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) +
                         int64_t{millisecond} * TimeSpan::TicksPerMillisecond,
                     kind);
}

DateTime DateTime::Now() {
    return DateTime(Clamp(Clock::LocalNowTicks()), DateTimeKind::Local);
}
DateTime DateTime::UtcNow() {
    return DateTime(Clamp(Clock::UtcNowTicks()), DateTimeKind::Utc);
}
// Keeps the Local kind, because Date carries the kind over.
DateTime DateTime::Today() {
    return Now().Date();
}

bool DateTime::IsLeapYear(int32_t year) {
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return LeapYear(year);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12)
        throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
    // The month check above protects the table index; the year is checked inside IsLeapYear, whose
    // exception names "year".
    const int32_t* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// Peels off 400-, 100-, 4- and 1-year cycles from the day number, leaving n as the zero-based day
// of the year. For 2000-12-31, n = 730484 gives y400 = 4, y100 = 4 cut to 3, y4 = 24, y1 = 4 cut
// to 3 and n = 365, hence year 1600 + 300 + 96 + 3 + 1 = 2000 and day 366.
DateTime::Civil DateTime::ToCivil() const {
    int64_t n = ticks_ / TimeSpan::TicksPerDay;
    int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int64_t y100 = n / kDaysPer100Years;
    // The 400-year cycle is one day longer than four plain centuries, so its last day divides to
    // 4. Without the cut, 2000-12-31 would come out as 2001-01-01.
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int64_t y1 = n / 365;
    // Same effect within four years: day 1460 of the group divides to 4 but still belongs to the
    // fourth year.
    if (y1 == 4) y1 = 3;  // the last day of a leap cycle
    n -= y1 * 365;
    Civil civil{};
    civil.year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    civil.dayOfYear = static_cast<int32_t>(n + 1);
    // The fourth year of a group is a leap year, except in the last group of a century (y4 == 24),
    // where it is one only in the fourth century of the cycle. Thus 1900 gets the 365-day table
    // and 2000 the 366-day one.
    const int32_t* days = (y1 == 3 && (y4 != 24 || y100 == 3)) ? kDaysToMonth366 : kDaysToMonth365;
    // Ends by month 12 at the latest, since n is smaller than the table's last entry.
    int32_t month = 1;
    while (n >= days[month]) ++month;
    civil.month = month;
    civil.day = static_cast<int32_t>(n - days[month - 1] + 1);
    return civil;
}

int32_t DateTime::Year() const {
    return ToCivil().year;
}
int32_t DateTime::Month() const {
    return ToCivil().month;
}
int32_t DateTime::Day() const {
    return ToCivil().day;
}
int32_t DateTime::DayOfYear() const {
    return ToCivil().dayOfYear;
}

// Day 0, 0001-01-01, is a Monday, so adding 1 lines the remainder up with Sunday = 0. Day 730179
// (2000-03-01) gives 730180 % 7 = 3, Wednesday.
platform::DayOfWeek DateTime::DayOfWeek() const {
    return static_cast<platform::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
    return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_);
}

// Compares the value with the room left on either side instead of testing the sum, which could
// overflow for a huge value. Both differences fit because ticks_ stays within the valid range.
DateTime DateTime::AddTicks(int64_t value) const {
    if (value > MaxTicks - ticks_ || value < MinTicks - ticks_)
        throw ArgumentOutOfRangeException("value", kUnrepresentable);
    return DateTime(ticks_ + value, kind_);
}

namespace {

// Adding 0.5 with the sign of the value and then truncating rounds half away from zero:
// AddMilliseconds(-2.5) becomes -3.0 and moves back 3 ms.
DateTime AddScaled(const DateTime& time, double value, int64_t scale) {
    double millis = value * static_cast<double>(scale) + (value >= 0 ? 0.5 : -0.5);
    // Checked in floating point first: converting an out-of-range double is undefined in C++.
    if (!(millis > -static_cast<double>(kMaxMillis) && millis < static_cast<double>(kMaxMillis))) {
        // NaN also ends up here, because both comparisons are false for it and the test is
        // negated.
        throw ArgumentOutOfRangeException("value", "Value to add was out of range.");
    }
    // Within the bound the product stays below about 3.16e18, so it fits in 64 bits. AddTicks
    // still checks the final date.
    return time.AddTicks(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

}  // namespace

DateTime DateTime::AddDays(double value) const {
    return AddScaled(*this, value, 86'400'000);
}
DateTime DateTime::AddHours(double value) const {
    return AddScaled(*this, value, 3'600'000);
}
DateTime DateTime::AddMinutes(double value) const {
    return AddScaled(*this, value, 60'000);
}
DateTime DateTime::AddSeconds(double value) const {
    return AddScaled(*this, value, 1000);
}
DateTime DateTime::AddMilliseconds(double value) const {
    return AddScaled(*this, value, 1);
}

// Works on a zero-based month index counted from January of the current year, then rebuilds the
// date and puts the time of day back.
DateTime DateTime::AddMonths(int32_t months) const {
    // The limit also keeps the index sum below far from int32 overflow.
    if (months < -120000 || months > 120000) {
        throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
    }
    Civil civil = ToCivil();
    int32_t year = civil.year;
    int32_t i = civil.month - 1 + months;
    int32_t month;
    if (i >= 0) {
        month = i % 12 + 1;
        year += i / 12;
    } else {
        // C++ division truncates towards zero, so negative indexes need their own formulas.
        // January minus one month gives i = -1: month 12 + 0 = 12 and year + (-12) / 12, December
        // of the year before. At i = -12 they give month 1 of that same year.
        month = 12 + (i + 1) % 12;
        year += (i - 11) / 12;
    }
    // Must come before DaysInMonth, which would otherwise throw for the year and name the wrong
    // argument.
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("months", kUnrepresentable);
    // January 31 plus one month lands on February 28 or 29. The clipped day is not remembered, so
    // going back a month gives the 28th or 29th of January.
    int32_t day = std::min(civil.day, DaysInMonth(year, month));
    return DateTime(DateToTicks(year, month, day) + ticks_ % TimeSpan::TicksPerDay, kind_);
}

// The limit is checked before multiplying, so years * 12 cannot overflow and stays within what
// AddMonths accepts. February 29 plus one year becomes February 28.
DateTime DateTime::AddYears(int32_t years) const {
    if (years < -10000 || years > 10000)
        throw ArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
    return AddMonths(years * 12);
}

// Tests the span directly rather than adding its negation, since the smallest int64 has no
// positive counterpart.
DateTime DateTime::Subtract(TimeSpan value) const {
    int64_t delta = value.Ticks();
    if (ticks_ - MinTicks < delta || ticks_ - MaxTicks > delta)
        throw ArgumentOutOfRangeException("value", kUnrepresentable);
    return DateTime(ticks_ - delta, kind_);
}

// Same bounds as AddTicks, but the exception names the argument "t".
DateTime operator+(DateTime a, TimeSpan b) {
    int64_t delta = b.Ticks();
    if (delta > DateTime::MaxTicks - a.ticks_ || delta < DateTime::MinTicks - a.ticks_) {
        throw ArgumentOutOfRangeException("t", kUnrepresentable);
    }
    return DateTime(a.ticks_ + delta, a.kind_);
}

DateTime operator-(DateTime a, TimeSpan b) {
    int64_t delta = b.Ticks();
    if (a.ticks_ - DateTime::MinTicks < delta || a.ticks_ - DateTime::MaxTicks > delta) {
        throw ArgumentOutOfRangeException("t", kUnrepresentable);
    }
    return DateTime(a.ticks_ - delta, a.kind_);
}

// The offset is looked up with ticks_ taken as a UTC instant. Near the ends of the range the shift
// could leave it, hence the clamp.
DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    int64_t offset = Clock::Source()->LocalOffsetTicks(ticks_);
    return DateTime(Clamp(ticks_ + offset), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // Held in a variable so that both offset lookups ask the same source.
    auto source = Clock::Source();
    // The offset in force at the UTC instant this local time stands for.
    int64_t guess = ticks_ - source->LocalOffsetTicks(ticks_);
    // The second lookup corrects the first near an offset change. Suppose the offset goes from +1h
    // to +2h at 01:00 UTC: local 01:30 first reads +2h and guesses 23:30 UTC, where the offset is
    // +1h, so the result is the right 00:30.
    return DateTime(Clamp(ticks_ - source->LocalOffsetTicks(guess)), DateTimeKind::Utc);
}

std::string DateTime::ToString() const {
    return ToString("G");
}

namespace {

// Maps a one-letter format to its pattern; longer ones pass through unchanged. The returned view
// may point into the argument, so the caller's text must outlive it.
std::string_view ExpandStandard(std::string_view format) {
    if (format.empty()) return "MM/dd/yyyy HH:mm:ss";
    if (format.size() != 1) return format;
    switch (format[0]) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        default:
            throw FormatException("Input string was not in a correct format.");
    }
}

}  // namespace

// Walks the pattern by runs of one repeated character. A case may reset run to the number of
// pattern characters it used, and the loop's last step advances by that.
std::string DateTime::ToString(std::string_view format) const {
    format = ExpandStandard(format);
    Civil civil = ToCivil();
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        // Pads with zeros up to the width but does not cut longer values.
        auto number = [&](int64_t value, size_t width) { out += fmt::format("{:0{}}", value, width); };
        switch (c) {
            case 'y':
                if (run <= 2)
                    number(civil.year % 100, run);
                else
                    number(civil.year, run);
                break;
            case 'M':
                if (run <= 2)
                    number(civil.month, run);
                else
                    out += run == 3 ? std::string_view(kMonthNames[civil.month - 1]).substr(0, 3)
                                    : kMonthNames[civil.month - 1];
                break;
            case 'd':
                if (run <= 2)
                    number(civil.day, run);
                else {
                    std::string_view name = kDayNames[static_cast<int>(DayOfWeek())];
                    out += run == 3 ? name.substr(0, 3) : name;
                }
                break;
            // Hours 0 and 12 both print as 12, and 13 prints as 1.
            case 'h':
                number(Hour() % 12 == 0 ? 12 : Hour() % 12, std::min<size_t>(run, 2));
                break;
            case 'H':
                number(Hour(), std::min<size_t>(run, 2));
                break;
            case 'm':
                number(Minute(), std::min<size_t>(run, 2));
                break;
            case 's':
                number(Second(), std::min<size_t>(run, 2));
                break;
            case 'f':
            case 'F': {
                // A tick is 100 ns, so a second has seven decimal digits and no more can be shown.
                if (run > 7) throw FormatException("Input string was not in a correct format.");
                int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
                // Drops the unwanted low digits without rounding. With "fff", 50,000 ticks (5 ms)
                // become 5 and are padded to "005".
                for (size_t k = run; k < 7; ++k) fraction /= 10;
                std::string digits = fmt::format("{:0{}}", fraction, run);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // An all-zero 'F' fraction also drops the point written just before it.
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case 't':
                out += run == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM");
                break;
            // An Unspecified time writes nothing. A local one is converted to UTC first, because
            // the offset lookup expects a UTC instant.
            case 'K':
                if (kind_ == DateTimeKind::Utc)
                    out += 'Z';
                else if (kind_ == DateTimeKind::Local) {
                    int64_t minutes = Clock::Source()->LocalOffsetTicks(ToUniversalTime().ticks_) /
                                      TimeSpan::TicksPerMinute;
                    // The sign is written separately and both parts use the absolute value, so -90
                    // minutes gives "-01:30".
                    out += fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                                       std::abs(minutes) % 60);
                }
                run = 1;
                break;
            case '\'':
            case '"': {
                // Looks for the same quote character, so the other kind may appear inside as plain
                // text.
                size_t end = format.find(c, i + 1);
                if (end == std::string_view::npos)
                    throw FormatException("Cannot find a matching quote character for the character '" +
                                          std::string(1, c) + "'.");
                out += format.substr(i + 1, end - i - 1);
                // Replaces the counted run with the length of the whole literal including both
                // quotes; for an empty literal that is 2.
                run = end - i + 1;
                break;
            }
            case '\\':
                if (i + 1 >= format.size())
                    throw FormatException("Input string was not in a correct format.");
                out += format[i + 1];
                run = 2;
                break;
            // "%d" is two characters long, so it escapes the standard formats and prints the day
            // number, where "d" alone prints the full date.
            case '%':
                run = 1;
                break;  // marks a one-letter custom pattern
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace platform
