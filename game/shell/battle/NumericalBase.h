#pragma once

#include <cstdint>

namespace SrcFramework {

// The seven battle stats of a fighter, a data asset or a part of one (crit rate and crit damage per
// mille). A plain value: the operators return new records and leave their operands as they were.
struct NumericalBase {
    int32_t MaxHP = 0;
    int32_t ATK = 0;
    int32_t Defence = 0;
    // Added to the action meter every 0.02 s of battle.
    int32_t ActionSpeed = 0;
    // Subtracted from the target's defence.
    int32_t ArmorPenetration = 0;
    // A roll of 0 to 999 at or below it crits.
    int32_t CritRate = 0;
    // 1500 multiplies a crit's damage by 1.5.
    int32_t CriticalDamage = 0;

    bool operator==(const NumericalBase&) const = default;

    // Field-wise sum (wrapping 32-bit arithmetic).
    friend NumericalBase operator+(const NumericalBase& a, const NumericalBase& b);
    // Field-wise product (wrapping 32-bit arithmetic).
    friend NumericalBase operator*(const NumericalBase& a, int32_t factor);
    // Each field in single precision times `factor`, truncated toward zero.
    friend NumericalBase operator*(const NumericalBase& a, float factor);
};

}  // namespace SrcFramework
