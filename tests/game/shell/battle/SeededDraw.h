#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace battle_test {

// Seeds the engine's random so that its next draw from `min` up to `maxExclusive` is `value`.
inline void SeedNextDraw(platform::Engine& engine, int32_t min, int32_t maxExclusive, int32_t value) {
    platform::Random& random = platform::Random::Of(engine);
    for (uint32_t seed = 0; seed < 10'000'000; ++seed) {
        random.InitState(seed);
        if (random.Range(min, maxExclusive) != value) continue;
        random.InitState(seed);
        return;
    }
    FAIL() << "no seed draws " << value;
}

}  // namespace battle_test
