#include "framework/base/scheduling/FixedRateWindow.h"

#include "framework/base/scheduling/TickWait.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {

namespace {

constexpr uint32_t kWindowMs = FixedRateWindow::kWindowMs;
// A window end this far ahead of the tick counter means the counter wrapped or jumped back.
constexpr uint32_t kRecoverDistanceMs = 2000;

uint32_t StepsOf(uint32_t interval) {
    return interval == 0 ? 0 : kWindowMs / interval;
}

}  // namespace

FixedRateWindow::Step FixedRateWindow::Advance(uint32_t tick, uint32_t interval, uint32_t& missedMs) {
    const uint32_t steps = StepsOf(interval);
    missedMs = 0;
    // Window ends are compared wrap-safe: a window that ends past the top of the 32-bit counter ends
    // when the wrapped counter reaches it, and the clock never runs ahead of the counter at the wrap.
    if (platform::TickReached(tick, nextTick)) {
        if (frame < steps) missedMs = (steps - frame) * interval;
        frame = 0;
        startTick = tick;
        nextTick = tick + kWindowMs;
        return Step::NewWindow;
    }
    if (frame < steps && tick - startTick >= frame * interval) {
        ++frame;
        return Step::Step;
    }
    return Step::Ahead;
}

void FixedRateWindow::Idle(uint32_t tick, uint32_t interval, bool sleep) {
    if (nextTick - tick >= kRecoverDistanceMs) {
        nextTick = tick;
    } else if (sleep) {
        // Waits for the absolute tick of the next step, not for a fixed length of time: a relative
        // sleep oversleeps a little every time and the steps it loses pile up at the window's end.
        WaitUntilTick(frame < StepsOf(interval) ? startTick + frame * interval : nextTick);
    }
}

}  // namespace Net::Event
