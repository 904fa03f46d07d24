#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/data/config/CfgEnums.h"
#include "game/data/config/rows/Skill.h"
#include "game/data/constants/AttributeType.h"
#include "game/data/constants/FetterType.h"
#include "game/shell/battle/EntityData.h"

namespace Ashgrove {
class EquipData;
}

namespace SrcFramework {

// The data asset of a player role. Its panel stats add, to the level's, the player's attribute points,
// star rank and worn equipment, all read from the signed-in player's record (BattleRecords) at the
// moment of the call; the role must be owned. The four part records hold the parts of the last
// computation. Main thread only.
class RoleEntityData : public EntityData {
public:
    cfg::CareerType careerType = cfg::CareerType::全职业;
    // Bit flags of FetterType.
    FetterType fetterType{};
    NumericalBase EquipNumer;
    NumericalBase PointNumer;
    NumericalBase StarNumer;
    NumericalBase LevelNumber;
    // The role's skills by type (Start, UB, Passivity); filled on first use.
    std::array<std::shared_ptr<const cfg::Skill>, 3> skills;

    // Base + equipment + points + level + stars, with ActionSpeed capped at 800.
    NumericalBase GetPanelData(int32_t Level) override;
    // Rebuilds one part: 0 equipment, 1 points, 2 stars; other values do nothing.
    void RefreshNumerical(int32_t index);
    // Adds one worn item to EquipNumer: its base stats (boosted and enhanced), affixes and gems.
    void ReEquipAttr(const Ashgrove::EquipData& equipData);
    void RePointAttr();
    void ReStarAttr();
    // Adds one equipment stat to EquipNumer; the percentage kinds take the base without equipment.
    void AddPropByType(AttributeType type, int32_t value);
    // The role's skill of type Start (0), UB (1) or Passivity (2); null when it has none. Other indexes
    // raise the index-out-of-range error.
    std::shared_ptr<const cfg::Skill> GetSkillInfo(int32_t index);

private:
    // BaseNumer + PointNumer + LevelNumber + StarNumer: what percentage affixes are taken of.
    NumericalBase PercentBase() const;
};

}  // namespace SrcFramework
