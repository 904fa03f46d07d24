#pragma once

#include <cstdint>

namespace SrcFramework {

class EntityData;
class GameEntity;

// The battle's formulas: the damage of a normal attack and the skill number of every role skill (the
// one integer a skill's damage, heal, shield, buff strength, chance or bonus is made of). No state; main
// thread only (skill numbers read the player's record).
class NumericalManager {
public:
    // atk^2 / (atk + def) of the totals, in 64 bits, before crits and vulnerability.
    static int32_t GetDamage(GameEntity& attker, GameEntity& target);
    // The number of `skillID` at the player's level of that skill, from the panel stats of the fighter
    // described by `entityData` (a role at the player's level of it, anything else at level 1).
    static int32_t GetSkillNum(int32_t skillID, EntityData& entityData);
};

}  // namespace SrcFramework
