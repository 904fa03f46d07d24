#pragma once

#include <array>
#include <cstdint>

namespace Net::System {

// The seeded subtractive generator (Knuth's, in its widely published form) that both peers of a
// connection must reproduce bit for bit: the scrambler draws its key stream from it. No locking: one
// owner at a time. RandomSafe wraps it with a lock.
class SubtractiveGenerator {
public:
    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    explicit SubtractiveGenerator(int32_t seed);

    // The next raw value, 0 to 2147483646.
    int32_t InternalSample();
    // A raw value scaled to [0, 1) by the double nearest 1 / 2147483647.
    static double Scale(int32_t sample) { return sample * (1.0 / MBIG); }

    int32_t inext = 0;                    // index of the last entry replaced (1..55; 0 after seeding)
    int32_t inextp = 0;                   // index of the entry subtracted (1..55; 21 after seeding)
    std::array<int32_t, 56> SeedArray{};  // entry 0 is never used
};

}  // namespace Net::System
