/*
 * Computes the integers that fights are settled with. Damage starts from the total stats of both
 * fighters, shifts attack or defence by a skill number for two particular attacker ids, then
 * applies one integer quotient. Skill numbers come from a table row picked by skill id, which
 * names one of four arithmetic shapes and its coefficients. That path asks for the skill's level
 * and for freshly computed panel stats on each call, so results follow the player's record as it
 * stands.
 */
#include "game/shell/battle/NumericalManager.h"

#include <iterator>

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/battle/SkillManager.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework {

namespace {

// One skill's number, by what it is made of.
struct Formula {
    // Each kind reads only some of the fields below: Level ignores factor, LevelFloat ignores
    // perLevel, and the two stat kinds ignore constant. The table leaves the ignored ones at 0.
    enum Kind {
        Level,       // perLevel x L + constant, integer arithmetic
        LevelFloat,  // factor x L + constant, single precision, truncated
        Atk,         // ATK x factor + perLevel x L, single precision, truncated
        Defence,     // Defence x factor + perLevel x L, single precision, truncated
    };
    Kind kind;
    float factor;
    int32_t perLevel;
    int32_t constant;
};

// A row's place in the table is its skill id minus this number, so skill 117 reads row 17.
// Inserting or removing a row in the middle shifts every later skill onto another formula.
constexpr int32_t kFirstSkill = 100;
// Skills 100 to 131 in order (109 and 130 are single precision in the level).
constexpr Formula kFormulas[] = {
    {Formula::Level, 0, 4, 10},            // 100
    {Formula::Atk, 2.2f, 400, 0},          // 101
    {Formula::Atk, 0.8f, 100, 0},          // 102
    {Formula::Level, 0, 150, 0},           // 103
    {Formula::Defence, 5.0f, 750, 0},      // 104
    {Formula::Defence, 0.45f, 200, 0},     // 105
    {Formula::Level, 0, 1, 5},             // 106
    {Formula::Atk, 1.1f, 365, 0},          // 107
    {Formula::Level, 0, 10, 15},           // 108
    {Formula::LevelFloat, 75.0f, 0, 250},  // 109
    {Formula::Level, 0, 1800, 50},         // 110
    {Formula::Level, 0, 75, 0},            // 111
    {Formula::Atk, 0.8f, 210, 0},          // 112
    {Formula::Atk, 1.6f, 100, 0},          // 113
    {Formula::Level, 0, 1, 30},            // 114
    {Formula::Level, 0, 10, 20},           // 115
    {Formula::Atk, 1.3f, 366, 0},          // 116
    {Formula::Level, 0, 80, 5},            // 117
    {Formula::Level, 0, 360, 2000},        // 118
    {Formula::Atk, 0.5f, 800, 0},          // 119
    {Formula::Level, 0, 5, 150},           // 120
    {Formula::Atk, 0.85f, 180, 0},         // 121
    {Formula::Atk, 1.3f, 366, 0},          // 122
    {Formula::Level, 0, 20, 150},          // 123
    {Formula::Level, 0, 120, 300},         // 124
    {Formula::Atk, 1.2f, 1600, 0},         // 125
    {Formula::Level, 0, 5, 1000},          // 126
    {Formula::Level, 0, 200, 800},         // 127
    {Formula::Atk, 1.25f, 100, 0},         // 128
    {Formula::Level, 0, 5, 1000},          // 129
    {Formula::LevelFloat, 0.03f, 0, 2},    // 130
    {Formula::Level, 0, 5, 500},           // 131
};

// stat x factor + term, in single precision, truncated toward zero.
int32_t Scaled(int32_t stat, float factor, int32_t term) {
    // With a stat of 101, factor 0.8 and term 100 the sum is 180.8, which gives 180.
    return platform::FloatToInt<int32_t>(static_cast<float>(stat) * factor + static_cast<float>(term));
}

}  // namespace

int32_t NumericalManager::GetDamage(GameEntity& attker, GameEntity& target) {
    const NumericalBase attack = attker.TotalData();
    // Widened because the square is taken below: from 46341 upward it no longer fits in 32 bits.
    int64_t atk = attack.ATK;
    // Penetration larger than the defence makes this negative; the floor further down handles
    // that.
    int32_t def = target.TotalData().Defence - attack.ArmorPenetration;
    // An attacker without a data asset gets id 0, which matches neither id below, so dataConfig is
    // dereferenced only when it is set.
    const int32_t attackerId = attker.dataConfig ? attker.dataConfig->EntityId : 0;
    // Added before squaring: at skill level 3 the number is 80 x 3 + 5 = 245.
    if (attackerId == 1005) atk += GetSkillNum(117, *attker.dataConfig);
    // Taken off before the floor: at skill level 3 it is 10 x 3 + 15 = 45.
    if (attackerId == 1002) def -= GetSkillNum(108, *attker.dataConfig);
    // Defence counts as at least 1, so 300 defence against 500 penetration gives 1, not -200.
    const int64_t c = def > 1 ? def : 1;
    // As c is at least 1, the sum can be zero only when atk is negative and equals -c.
    if (atk + c == 0) throw platform::DivideByZeroException("Attempted to divide by zero.");
    // Integer division drops the fraction: attack 1000 against 500 gives 1000000 / 1500 = 666.
    const auto damage = static_cast<int32_t>(atk * atk / (atk + c));
    platform::Console::Log(
        fmt::format("此次攻击详情: 攻击方ATK:{0} 防御方DEF:{1} 结算伤害:{2}", atk, c, damage));
    return damage;
}

int32_t NumericalManager::GetSkillNum(int32_t skillID, EntityData& entityData) {
    // Two levels are in play: L is the skill's and scales the formula, while level below is the
    // fighter's and selects the panel stats.
    const int32_t L = SkillManager::GetSkillLevelBySkillID(skillID);
    int32_t level = 1;
    if (dynamic_cast<RoleEntityData*>(&entityData) != nullptr) {
        level = BattleRecords::Current().Player().roles_data[entityData.EntityId]->Level();
    }
    // Runs for every id, even where the formula uses no stat. For a role it also rewrites the part
    // records held in entityData.
    const NumericalBase P = entityData.GetPanelData(level);
    const int32_t index = skillID - kFirstSkill;
    // Ids below 100 or above 131 have no row and yield 0.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kFormulas))) return 0;
    const Formula& f = kFormulas[index];
    switch (f.kind) {
        case Formula::Level:
            return f.perLevel * L + f.constant;
        case Formula::LevelFloat:
            // Skill 130 at level 40 gives 0.03 x 40 + 2 = 3.2, so 3.
            return platform::FloatToInt<int32_t>(f.factor * static_cast<float>(L) +
                                                 static_cast<float>(f.constant));
        case Formula::Atk:
            return Scaled(P.ATK, f.factor, f.perLevel * L);
        case Formula::Defence:
            return Scaled(P.Defence, f.factor, f.perLevel * L);
    }
    return 0;
}

}  // namespace SrcFramework
