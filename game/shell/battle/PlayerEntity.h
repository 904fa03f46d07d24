#pragma once

#include "game/shell/battle/GameEntity.h"

namespace SrcFramework {

// The base of the player's roles.
class PlayerEntity : public GameEntity {};

// A player role on the battle field (the role template carries it). Attacks hit a random living enemy;
// skills play the role's skill graphs. Role ids 1000 to 1009 have passives written in.
class Archer : public PlayerEntity {
public:
    void Attack() override;
    // Queues the role's skill of type Start, UB or Passivity for index 0, 1 or 2.
    void ReleaseSkill(int32_t index) override;
};

}  // namespace SrcFramework
