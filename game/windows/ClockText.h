#pragma once

#include <string>

#include <fmt/format.h>

#include "platform/runtime/TimeSpan.h"

namespace game {

// A time span as the daily windows show it: its hours, minutes and seconds components, each padded
// to two digits and joined by ":" ("02:44:30").
inline std::string ClockText(platform::TimeSpan span) {
    return fmt::format("{0:02}:{1:02}:{2:02}", span.Hours(), span.Minutes(), span.Seconds());
}

}  // namespace game
