/*
 * Computes an entity's stats at a level and folds such a panel into a single score; nothing is
 * cached, so changed base or growth values show at the next call.
 */
#include "game/shell/battle/EntityData.h"

#include "platform/runtime/FloatToInt.h"

namespace SrcFramework {

// Base 100 with growth 10 gives 130 at level 3.
NumericalBase EntityData::GetPanelData(int32_t Level) {
    return BaseNumer + GrowNumer * Level;
}

int32_t MonsterEntityData::GetBattleScore(int32_t level) {
    return PanelBattleScore(GetPanelData(level));
}

int32_t PanelBattleScore(const NumericalBase& p) {
    // Added left to right in single precision, as written: the order changes the rounding.
    float score = static_cast<float>(p.ATK) * 1.2f;
    score = score + static_cast<float>(p.MaxHP);
    score = score + static_cast<float>(p.Defence) * 1.2f;
    score = score + static_cast<float>(p.ActionSpeed) * 5.0f;
    score = score + static_cast<float>(p.ArmorPenetration) * 1.2f;
    score = score + static_cast<float>(p.CritRate) * 5.0f;
    score = score + static_cast<float>(p.CriticalDamage);
    // ATK 101 with all other stats 0 sums to about 121.2 and scores 121.
    return platform::FloatToInt<int32_t>(score);
}

}  // namespace SrcFramework
