#include "framework/base/logging/LogTime.h"

#include <fmt/format.h>

#include "platform/runtime/Clock.h"

namespace Net::Event {

namespace {

struct Civil {
    int32_t year, month, day;
};

// Proleptic Gregorian date of a day count since 0001-01-01 (day 0), by shifting the year to start in
// March so that the leap day comes last.
Civil CivilFromDays(int64_t days) {
    int64_t z = days + 306;  // 0000-03-01 is day -306
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day)};
}

Civil CivilOf(int64_t ticks) {
    return CivilFromDays(ticks / LogTime::TicksPerDay);
}

}  // namespace

LogTime LogTime::Now() {
    return LogTime(platform::Clock::LocalNowTicks());
}

int32_t LogTime::Year() const {
    return CivilOf(ticks_).year;
}
int32_t LogTime::Month() const {
    return CivilOf(ticks_).month;
}
int32_t LogTime::Day() const {
    return CivilOf(ticks_).day;
}

std::string LogTime::ToString() const {
    const Civil date = CivilOf(ticks_);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", date.year, date.month, date.day, Hour(),
                       Minute(), Second());
}

}  // namespace Net::Event
