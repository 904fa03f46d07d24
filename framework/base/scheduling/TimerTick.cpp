#include "framework/base/scheduling/TimerTick.h"

#include "framework/base/scheduling/TickWait.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {

namespace {
constexpr uint32_t kWindowMs = 1000;
constexpr uint32_t kRecoverDistanceMs = 2000;
}  // namespace

TimerTick::TimerTick() : startTick(platform::Clock::TickCount()), nextTick(startTick + kWindowMs) {}

bool TimerTick::CheckTimeout(uint32_t tick, uint32_t interval, bool sleep) {
    const uint32_t steps = interval == 0 ? 0 : kWindowMs / interval;
    if (platform::TickReached(tick, nextTick)) {  // wrap-safe, as the timer list's window
        frame = 0;
        startTick = tick;
        nextTick = tick + kWindowMs;
        return true;
    }
    if (frame < steps && tick - startTick >= frame * interval) {
        ++frame;
        return true;
    }
    if (nextTick - tick >= kRecoverDistanceMs) {
        nextTick = tick;
    } else if (sleep) {
        WaitUntilTick(frame < steps ? startTick + frame * interval : nextTick);
    }
    return false;
}

}  // namespace Net::Event
