#pragma once

#include <cstdint>

namespace Net::Event {

// Blocks the calling thread until the platform tick counter reaches `deadline` (at most one second
// ahead), or until the thread's stop request (ThreadStop.h) is raised. With the system clock it waits for
// the absolute instant of that tick (a wait of at most 2 ms in one uninterrupted sleep, a stop request
// raised meanwhile being seen when it ends); with a manual clock, which moves only when a test moves it,
// it waits at most 1 ms of real time and returns so the caller can look at the clock again.
void WaitUntilTick(uint32_t deadline);

}  // namespace Net::Event
