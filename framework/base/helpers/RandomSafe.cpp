/*
 * Produces pseudo-random integers, doubles and bytes from one seeded state. Each draw ends in
 * InternalSample, which advances that state under the lock; Sample scales the result to a fraction
 * that the bounded draws multiply by their range.
 */
#include "framework/base/helpers/RandomSafe.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

// Generators created within the same tick get the same seed and so the same sequence.
RandomSafe::RandomSafe() : RandomSafe(platform::Clock::TickCountSigned()) {}

RandomSafe::RandomSafe(int32_t Seed) : state_(Seed) {}

int32_t RandomSafe::InternalSample() {
    std::lock_guard guard(lock_);
    return state_.InternalSample();
}

double RandomSafe::Sample() {
    return SubtractiveGenerator::Scale(InternalSample());
}

int32_t RandomSafe::Next() {
    return InternalSample();
}

// The second sample's parity gives the sign, so the order of the two calls matters. Values from
// -2147483646 to 2147483646 are shifted to 0 to 4294967292, and the divisor, one larger, keeps the
// quotient below 1.
double RandomSafe::GetSampleForLargeRange() {
    int32_t result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;  // result <= 2147483646, so this never overflows
    double d = result;
    d += 2147483646.0;
    d /= 4294967293.0;
    return d;
}

int32_t RandomSafe::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue) throw platform::ArgumentOutOfRangeException("minValue");
    // Widened first, as the distance can exceed 32 bits: from -2147483648 to 2147483647 it is
    // 4294967295.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= SubtractiveGenerator::MBIG) {
        // Sample() * range lies in [0, range), so the truncation is always in range.
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    }
    const auto scaled = static_cast<int64_t>(GetSampleForLargeRange() * static_cast<double>(range));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(scaled + minValue)));
}

int32_t RandomSafe::Next(int32_t maxValue) {
    if (maxValue < 0) throw platform::ArgumentOutOfRangeException("maxValue");
    // A maxValue of 0 still uses up one sample, which moves the sequence on.
    return static_cast<int32_t>(Sample() * maxValue);
}

double RandomSafe::NextDouble() {
    return Sample();
}

void RandomSafe::NextBytes(std::span<uint8_t> buffer) {
    for (auto& b : buffer) b = static_cast<uint8_t>(InternalSample() & 0xFF);
}

}  // namespace Net::System
