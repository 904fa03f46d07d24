#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/Grid.h"
#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/battle/EntityData.h"
#include "game/shell/battle/RoleEntityData.h"

namespace Ashgrove {
class RoleData;
}

namespace game {

// The player's roles as battle entity data, split into the roster and the four formation slots, and
// every role, enemy and boss data asset (from the engine's resources by folder). The entries are the
// shared assets themselves, one per role kind, found by entity id; the player's role records hold the
// state (0 roster, 1 formation) and the slot (-1 in the roster). Moving a role tells the server one-way
// (request 294 [id, state, slot]). A record whose id has no asset is skipped, and one whose slot is not
// 0 to 3 goes to the roster, each with a log line. Main thread only.
class RoleManager final : public SrcFramework::SrcMonoSingleton<RoleManager> {
public:
    static constexpr std::string_view kFullTypeName = "RoleManager";
    static constexpr std::string_view kRoleFolder = "_实体数据SO/Role";
    static constexpr std::string_view kMonsterFolder = "_实体数据SO/Monster/enemy";
    static constexpr std::string_view kBossFolder = "_实体数据SO/Monster/boos";
    static constexpr size_t kSlots = 4;

    using Role = std::shared_ptr<SrcFramework::RoleEntityData>;
    using Monster = std::shared_ptr<SrcFramework::MonsterEntityData>;

    std::vector<Role> roleList_InBag;
    std::array<Role, kSlots> roleList_Battle{};
    std::vector<Role> allRoles;
    std::vector<Monster> allMonster;
    std::vector<Monster> allBoos;

    // Loads the assets, then places every role of the global player record, in the table's order.
    void Init();
    // Places one role record's asset into the roster or its formation slot.
    void CreateNewRole(const std::shared_ptr<Ashgrove::RoleData>& data);
    // Moves the role of `role` (a role cell's asset) to the roster (背包角色) or into the first free
    // formation slot (any other kind); "出战位置已满" and nothing changes when the formation is full.
    void RoleMoveToTargetGrid(const Role& role, SrcFramework::Grid::GridType targetGrid);

private:
    bool InRoster(const Role& role) const;
    // The role's formation slot, or -1.
    int32_t SlotOf(const Role& role) const;
    static void RefreshRoleViews();
};

}  // namespace game
