#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/helpers/RandomSafe.h"

namespace Net::Share {

// Quick range draws. The static forms draw from one process-wide shared generator (seeded differently in
// every run); an instance is a private generator with the same draws as Range1. Any thread may call the
// static forms; InitSeed may race with draws, which then finish on the generator they started with.
class RandomHelper : public Net::System::RandomSafe {
public:
    RandomHelper() = default;
    explicit RandomHelper(int32_t seed) : RandomSafe(seed) {}

    // The shared generator.
    static std::shared_ptr<Net::System::RandomSafe> random();
    // Replaces the shared generator by a new one seeded with Seed.
    static void InitSeed(int32_t Seed);

    // From the smaller bound up to but not including the larger one (the bound itself when equal).
    static int32_t Range(int32_t minValue, int32_t maxValue);
    // A value between the bounds in steps of 0.0001. Bounds between which no step value lies (such as
    // 0.3 and 0.3) return the smaller bound instead of drawing forever.
    static float Range(float minValue, float maxValue);

    // The same two draws from this instance.
    int32_t Range1(int32_t minValue, int32_t maxValue);
    float Range1(float minValue, float maxValue);
};

}  // namespace Net::Share
