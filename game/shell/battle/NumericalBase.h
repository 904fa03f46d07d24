#pragma once

#include <cstdint>

#include "game/data/records/EquipStats.h"

// The seven battle stats of a fighter, a data asset or a part of one (MaxHP, ATK, Defence, ActionSpeed
// added to the action meter every 0.02 s, ArmorPenetration subtracted from the target's defence,
// CritRate and CriticalDamage per mille). The record the equipment stats are added into is the same
// one, so that a worn item adds straight into a role's parts. A plain value: the operators return new
// records and leave their operands as they were.

namespace Ashgrove {

// Field-wise sum (wrapping 32-bit arithmetic).
StatBlock operator+(const StatBlock& a, const StatBlock& b);
// Field-wise product (wrapping 32-bit arithmetic).
StatBlock operator*(const StatBlock& a, int32_t factor);
// Each field in single precision times `factor`, truncated toward zero.
StatBlock operator*(const StatBlock& a, float factor);

}  // namespace Ashgrove

namespace SrcFramework {

using NumericalBase = Ashgrove::StatBlock;

}  // namespace SrcFramework
