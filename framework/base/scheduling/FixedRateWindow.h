#pragma once

#include <cstdint>

namespace Net::Event {

// The fixed-rate window shared by the timer list's step (TimerEvent::UpdateEventFixed) and TimerTick:
// 1000 / interval steps per 1000-ms window of the 32-bit tick counter. The fields stay with their
// owners, which keep them as public members; all arithmetic is unsigned 32-bit.
struct FixedRateWindow {
    static constexpr uint32_t kWindowMs = 1000;

    uint32_t& frame;      // steps done in the current window
    uint32_t& startTick;  // tick at which the current window began
    uint32_t& nextTick;   // tick at which the next window begins

    enum class Step {
        NewWindow,  // a window began; `missedMs` holds the part of the ended one not stepped
        Step,       // one step of `interval` ms is due (frame already counted)
        Ahead,      // ahead of the tick counter: call Idle
    };

    Step Advance(uint32_t tick, uint32_t interval, uint32_t& missedMs);
    // After Ahead: a window end far ahead of `tick` means the counter wrapped or jumped back, and the
    // next call opens a new window; otherwise, with `sleep`, waits until the next step falls due.
    void Idle(uint32_t tick, uint32_t interval, bool sleep);
};

}  // namespace Net::Event
