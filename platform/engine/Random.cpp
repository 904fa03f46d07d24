/*
 * Turns raw 32-bit generator outputs into integers and floats by fixed arithmetic, one output per
 * draw. An empty integer range uses no output, so it leaves the sequence where it was.
 */
#include "platform/engine/Random.h"

#include "platform/engine/Engine.h"
#include "platform/runtime/Clock.h"

namespace platform {

Random::Random(Engine&) : generator_(static_cast<uint32_t>(Clock::Milliseconds())) {}

Random& Random::Of(Engine& engine) {
    return engine.Service<Random>();
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since a span such as INT32_MIN to INT32_MAX overflows int32_t.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps every value of the span reachable with a bias below 2^-32 per value.
    const uint64_t offset = (static_cast<uint64_t>(generator_()) * span) >> 32;
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Value() {
    // Keeps the top 24 bits, which a float holds exactly; 16777215 gives 1.
    return static_cast<float>(generator_() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float unit = Value();
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

}  // namespace platform
