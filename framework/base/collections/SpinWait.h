#pragma once

#include <cstdint>

namespace Net::System {

// Back-off for lock-free waits: the first steps busy-spin (doubling), the next alternate between yielding
// the processor and spinning, and from the 20th step on each step sleeps 1 ms. On one processor every
// step yields or sleeps. One SpinWait per wait; any thread may use its own.
class SpinWait {
public:
    void SpinOnce();
    void Reset() { count_ = 0; }
    int32_t Count() const { return count_; }

private:
    int32_t count_ = 0;
};

}  // namespace Net::System
