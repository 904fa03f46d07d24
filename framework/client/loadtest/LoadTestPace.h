#pragma once

#include <cstdint>

#include "framework/base/scheduling/TickWait.h"
#include "framework/base/scheduling/TimerTick.h"
#include "platform/runtime/Clock.h"

namespace Net::Client {

// When a load-test worker's pass sends. A worker holds one pace, made when the traffic starts
// (`start`, clock ticks) with the client's interval in ms, and asks Due(now) once per pass.

// A fixed-rate window on the worker's own timer: the first pass of each window sends; a pass that does
// not send first waits (1 ms at most, ended by the thread's stop) for the window to fall due.
class FixedRatePace {
public:
    FixedRatePace(uint32_t /*start*/, uint32_t interval) : interval_(interval) {}
    bool Due(uint32_t now) { return timer_.CheckTimeout(now, interval_, true); }

private:
    Event::TimerTick timer_;
    uint32_t interval_;
};

// A next-send time: the first send is due at `start` + interval, each later one an interval after the
// pass that sent. A pass that does not send first waits for the send time (`wait`, Event::WaitUntilTick
// unless a test gives another: at most a second, ended by the thread's stop), as the fixed-rate pace
// does, so a worker does not spin a core between sends.
class NextSendPace {
public:
    using Wait = void (*)(uint32_t deadline);

    NextSendPace(uint32_t start, uint32_t interval, Wait wait = &Event::WaitUntilTick)
        : next_(start + interval), interval_(interval), wait_(wait) {}
    bool Due(uint32_t now) {
        if (!platform::TickReached(now, next_)) {
            wait_(next_);
            return false;
        }
        next_ = now + interval_;
        return true;
    }

private:
    uint32_t next_;
    uint32_t interval_;
    Wait wait_;
};

}  // namespace Net::Client
