#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/shell/battle/NumericalBase.h"
#include "platform/engine/Assets.h"

namespace SrcFramework {

// The data asset of one role, monster or boss: identity, picture and the stats at level 0 and per
// level. Assets are shared (std::shared_ptr) and live for the whole run once the role manager has
// loaded them. Main thread only.
class EntityData {
public:
    virtual ~EntityData() = default;

    // Roles use the role ids of the player records (1000 and up in the battle), bosses 3000 and up.
    int32_t EntityId = 0;
    std::string Name;
    std::shared_ptr<const platform::Sprite> Icon;
    std::string Des;
    NumericalBase BaseNumer;
    NumericalBase GrowNumer;

    // BaseNumer + GrowNumer x Level.
    virtual NumericalBase GetPanelData(int32_t Level);
};

// The battle score of a stat panel: weighted and summed in single precision in a fixed order, truncated
// toward zero. Enemies show it; the player's formation adds it up per role.
int32_t PanelBattleScore(const NumericalBase& p);

// The data asset of a monster or a boss.
class MonsterEntityData : public EntityData {
public:
    // The score shown for enemies: the panel stats at `level`, weighted and summed in single precision
    // in a fixed order, truncated toward zero.
    int32_t GetBattleScore(int32_t level);
};

}  // namespace SrcFramework
