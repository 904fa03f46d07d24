#pragma once

#include <cstdint>
#include <vector>

#include "game/data/constants/AttributeType.h"
#include "game/data/constants/EquipAttrModel.h"

namespace cfg {
class Tables;
}

namespace Ashgrove {

class EquipData;

// The seven battle stats an item can raise (crit rate and crit damage per mille), in the order of the
// battle's stat record.
struct StatBlock {
    int32_t MaxHP = 0;
    int32_t ATK = 0;
    int32_t Defence = 0;
    int32_t ActionSpeed = 0;
    int32_t ArmorPenetration = 0;
    int32_t CritRate = 0;
    int32_t CriticalDamage = 0;

    bool operator==(const StatBlock&) const = default;
};

// How a worn item raises a role's stats: the role's stat build applies this and the equipment views
// show the same numbers. All arithmetic is single precision, truncated toward zero, as the server's.

// The factor of the item's base stats: Num / 100 + 1 of the first affix of kind 7, else 1.
float BaseStatBoost(const std::vector<ProtoData::EquipAttrModel>& affixes);
// One base stat: trunc(boost x base x (enhance / 25 + 1)).
int32_t BaseStatValue(float boost, int32_t base, int32_t enhance);
// Adds `value` of stat kind `type` to `into`; kinds 8 to 11 add value percent of the same stat of
// `base` (the role without equipment); kind 7 and unknown kinds add nothing.
void AddPropByType(AttributeType type, int32_t value, const StatBlock& base, StatBlock& into);
// Adds everything one worn item gives: its two base stats (by its sort), each affix, and the gems of
// the holes that hold one. The item's template and gems must be rows of `tables`.
void AddWornItemStats(const cfg::Tables& tables, const EquipData& item, const StatBlock& base,
                      StatBlock& into);

}  // namespace Ashgrove
