#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "framework/base/helpers/SubtractiveGenerator.h"

namespace Net::System {

// Thread-safe subtractive pseudo-random generator. Each raw sample is taken under the generator's own
// lock; a draw made of several samples (the large-range path, NextBytes) may interleave with other
// threads' draws. The integer and double steps follow the peer bit for bit, so equal seeds give equal
// sequences on both sides. Any thread may draw.
class RandomSafe {
public:
    // Seeded with the millisecond tick counter since system start (32-bit signed).
    RandomSafe();
    explicit RandomSafe(int32_t Seed);
    virtual ~RandomSafe() = default;

    RandomSafe(const RandomSafe&) = delete;
    RandomSafe& operator=(const RandomSafe&) = delete;

    // 0 to 2147483646.
    virtual int32_t Next();
    // minValue to maxValue - 1 (minValue when equal); ArgumentOutOfRangeException "minValue" when
    // minValue > maxValue. Ranges wider than 2147483647 take two raw samples.
    virtual int32_t Next(int32_t minValue, int32_t maxValue);
    // 0 to maxValue - 1 (0 when maxValue is 0); ArgumentOutOfRangeException "maxValue" when negative.
    virtual int32_t Next(int32_t maxValue);
    // [0, 1).
    virtual double NextDouble();
    // Each byte is the low 8 bits of one raw sample, in index order.
    virtual void NextBytes(std::span<uint8_t> buffer);

protected:
    // [0, 1); Next(maxValue), Next(minValue, maxValue) for ordinary ranges and NextDouble draw through
    // it, so a derived generator that replaces it changes those draws only.
    virtual double Sample();

private:
    int32_t InternalSample();
    double GetSampleForLargeRange();

    std::mutex lock_;
    SubtractiveGenerator state_;
};

}  // namespace Net::System
