#pragma once

#include <cstdint>

namespace Net::Event {

// The timer list's fixed-rate step test without the pass, for loops that pace themselves (the load-test
// client, the server's scene loop): CheckTimeout answers true once at the start of each 1000-ms window
// of the tick counter and once for each of its 1000 / interval steps as their time comes. A window that
// fell behind is not made up. One thread uses an instance.
class TimerTick {
public:
    uint32_t frame = 0;
    uint32_t startTick;
    uint32_t nextTick;

    TimerTick();

    // With `sleep`, a false answer first waits until the next step falls due (or the thread is asked to
    // stop).
    bool CheckTimeout(uint32_t tick, uint32_t interval, bool sleep);
};

}  // namespace Net::Event
