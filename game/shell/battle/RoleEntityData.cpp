/*
 * Computes a role's panel stats as a sum of separately kept parts, and finds the role's skills in
 * the config table. A panel request rebuilds the level, point and star parts first and the
 * equipment part last, because percentage affixes are taken of the others. Each rebuild replaces
 * its part, so repeated requests do not pile up.
 */
#include "game/shell/battle/RoleEntityData.h"

#include <algorithm>

#include "game/data/config/Tables.h"
#include "game/data/records/EquipStats.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/BattleRecords.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

namespace {

constexpr int32_t kActionSpeedCap = 800;

const Ashgrove::RoleData& OwnedRole(int32_t roleId) {
    // The player's record of the role; a role the player does not own raises the missing-key error.
    return *BattleRecords::Current().Player().roles_data[roleId];
}

}  // namespace

NumericalBase RoleEntityData::GetPanelData(int32_t Level) {
    // Growth is multiplied by the full level, so level 1 already includes one step of growth. It
    // is set before the equipment part, which reads it.
    LevelNumber = GrowNumer * Level;
    RefreshNumerical(1);
    RefreshNumerical(2);
    // Equipment last: its percentage affixes read the other parts.
    RefreshNumerical(0);
    NumericalBase result = BaseNumer + EquipNumer + PointNumer + LevelNumber + StarNumer;
    // The cap applies to the sum alone; the part records keep their uncapped values.
    result.ActionSpeed = std::min(result.ActionSpeed, kActionSpeedCap);
    return result;
}

void RoleEntityData::RefreshNumerical(int32_t index) {
    switch (index) {
        case 0: {
            // Cleared first because each worn item adds to it; otherwise a second call would count
            // the equipment twice.
            EquipNumer = {};
            const auto& worn = BattleRecords::Current().Player().equips_data_role_wear;
            // A role with no worn-items entry wears nothing.
            if (const auto* items = worn.Find(EntityId)) {
                for (const auto& item : *items) {
                    // Empty slots are null and are skipped.
                    if (item) ReEquipAttr(*item);
                }
            }
            break;
        }
        case 1:
            RePointAttr();
            break;
        case 2:
            ReStarAttr();
            break;
        default:
            break;
    }
}

void RoleEntityData::ReEquipAttr(const Ashgrove::EquipData& equipData) {
    // The percentage base leaves EquipNumer out, so one item's percentage never grows from the
    // stats of another.
    Ashgrove::AddWornItemStats(BattleRecords::Current().Tables(), equipData, PercentBase(), EquipNumer);
}

// Strength 10 gives 500 ATK and 50 ArmorPenetration; Endurance 10 gives 1000 MaxHP and 500
// Defence.
void RoleEntityData::RePointAttr() {
    const Ashgrove::RoleData& role = OwnedRole(EntityId);
    PointNumer = {};
    PointNumer.ATK += role.Strength() * 50;
    PointNumer.ArmorPenetration += role.Strength() * 5;
    PointNumer.MaxHP += role.Endurance() * 100;
    PointNumer.Defence += role.Endurance() * 50;
    PointNumer.CritRate += role.Luck() * 2;
    PointNumer.CriticalDamage += role.Luck() * 4;
}

void RoleEntityData::ReStarAttr() {
    const Ashgrove::RoleData& role = OwnedRole(EntityId);
    // Only the row of the current rank is used; the rows of lower ranks are not added up.
    const auto& star = BattleRecords::Current().Tables().TBStarUP[role.Rank()];
    StarNumer = {};
    StarNumer.MaxHP += star->HP();
    StarNumer.ATK += star->ATK();
    StarNumer.Defence += star->DEF();
    StarNumer.ArmorPenetration += star->ARM();
    StarNumer.CritRate += star->CriRate();
    StarNumer.CriticalDamage += star->CriDamage();
}

void RoleEntityData::AddPropByType(AttributeType type, int32_t value) {
    Ashgrove::AddPropByType(type, value, PercentBase(), EquipNumer);
}

std::shared_ptr<const cfg::Skill> RoleEntityData::GetSkillInfo(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(skills.size())) {
        throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    }
    // An empty slot triggers a refill of all three. A role without a skill of the requested type
    // is therefore searched for again on each call.
    if (!skills[static_cast<size_t>(index)]) {
        for (size_t i = 0; i < skills.size(); ++i) {
            skills[i] = nullptr;
            for (const auto& row : BattleRecords::Current().Tables().TBSkill.DataList()) {
                // Types in the table count from 1 and slots from 0, so Type 1 lands in slot 0. The
                // first matching row wins.
                if (row->RoleID() == EntityId && static_cast<size_t>(row->Type()) == i + 1) {
                    skills[i] = row;
                    break;
                }
            }
        }
    }
    return skills[static_cast<size_t>(index)];
}

// Sums the stored parts as they are, so they must have been refreshed before equipment is added.
NumericalBase RoleEntityData::PercentBase() const {
    return BaseNumer + PointNumer + LevelNumber + StarNumer;
}

}  // namespace SrcFramework
