#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Engine;

// The player's random draws for game logic (shuffles, picks, battle rolls): one generator per engine,
// seeded from the clock at start unless a test or tool fixes the seed with InitState, so that a seed and a
// fixed frame time replay the same game. The draws are defined here bit for bit (no library
// distribution), so one seed gives one sequence on every build. Main thread only.
class Random {
public:
    explicit Random(Engine& engine);

    static Random& Of(Engine& engine);

    void InitState(uint32_t seed) { generator_.seed(seed); }

    // From `minInclusive` up to but not including `maxExclusive`; `minInclusive` when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // From `minInclusive` to `maxInclusive`, both included (the bounds may come in either order).
    float Range(float minInclusive, float maxInclusive);
    // From 0 to 1, both included.
    float Value();

private:
    std::mt19937 generator_;
};

}  // namespace platform
