/*
 * Paces a caller's loop by running its tick through a FixedRateWindow built from the instance's
 * three counters.
 */
#include "framework/base/scheduling/TimerTick.h"

#include "framework/base/scheduling/FixedRateWindow.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {

// nextTick is computed from startTick, so startTick must stay declared before it.
TimerTick::TimerTick()
    : startTick(platform::Clock::TickCount()), nextTick(startTick + FixedRateWindow::kWindowMs) {}

bool TimerTick::CheckTimeout(uint32_t tick, uint32_t interval, bool sleep) {
    FixedRateWindow window{frame, startTick, nextTick};
    uint32_t missedMs = 0;  // a late window is not made up here
    // Returning before Idle keeps `sleep` from delaying a due step.
    if (window.Advance(tick, interval, missedMs) != FixedRateWindow::Step::Ahead) return true;
    window.Idle(tick, interval, sleep);
    return false;
}

}  // namespace Net::Event
