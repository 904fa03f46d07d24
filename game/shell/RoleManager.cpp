/*
 * Keeps the player's roles sorted into roster and formation, in step with the player's records.
 * Init loads the assets and then hands each record to CreateNewRole, which finds the matching
 * asset and files it. Later moves go through RoleMoveToTargetGrid, which changes the lists and the
 * record together, tells the server and redraws the views. Roles are compared by pointer, so
 * callers must pass the very asset held in these lists.
 */
#include "game/shell/RoleManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/data/constants/IntExtension.h"
#include "game/data/records/Records.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/LobbyHooks.h"
#include "game/shell/Requests.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/BattleAssets.h"
#include "platform/engine/Console.h"

namespace game {

using SrcFramework::Grid::GridType;
using SrcFramework::Runtime::Component::UIComponent;

void RoleManager::Init() {
    platform::Resources& assets = GetEngine().Assets();
    // The asset files of the three folders are typed data assets; in-memory ones join them by path.
    SrcFramework::BattleAssets::Register(assets.Data());
    // Loading precedes placement because CreateNewRole searches allRoles; with that list empty,
    // every record would be logged and skipped.
    allRoles = assets.LoadAllObjects<SrcFramework::RoleEntityData>(kRoleFolder);
    allMonster = assets.LoadAllObjects<SrcFramework::MonsterEntityData>(kMonsterFolder);
    allBoos = assets.LoadAllObjects<SrcFramework::MonsterEntityData>(kBossFolder);
    const auto& player = Global::player();
    if (!player) {
        platform::Console::LogError("RoleManager.Init: nobody is signed in");
        return;
    }
    // Placing only adds to the roster and slots, so both are expected to be empty at this point.
    for (const auto& entry : player->roles_data) CreateNewRole(entry.Value);
}

void RoleManager::CreateNewRole(const std::shared_ptr<Ashgrove::RoleData>& data) {
    if (!data) return;
    const int32_t rid = data->Rid();
    auto it = std::find_if(allRoles.begin(), allRoles.end(),
                           [rid](const Role& role) { return role->EntityId == rid; });
    if (it == allRoles.end()) {
        platform::Console::LogError(fmt::format("角色 {0} 没有实体数据, 未放入角色列表", rid));
        return;
    }
    // State 0 decides alone: the stored position is not looked at, so the usual -1 causes no log
    // line.
    if (data->State() == 0) {
        roleList_InBag.push_back(*it);
        return;
    }
    const int32_t pos = data->Pos();
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (pos < 0 || pos >= static_cast<int32_t>(kSlots)) {
        platform::Console::LogError(fmt::format("角色 {0} 的出战位置 {1} 无效, 放入背包", rid, pos));
        roleList_InBag.push_back(*it);
        return;
    }
    roleList_Battle[static_cast<size_t>(pos)] = *it;
}

bool RoleManager::InRoster(const Role& role) const {
    return std::find(roleList_InBag.begin(), roleList_InBag.end(), role) != roleList_InBag.end();
}

int32_t RoleManager::SlotOf(const Role& role) const {
    for (size_t i = 0; i < kSlots; ++i)
        if (roleList_Battle[i] == role) return static_cast<int32_t>(i);
    return -1;
}

void RoleManager::RoleMoveToTargetGrid(const Role& role, GridType targetGrid) {
    if (!role) return;
    const int32_t id = role->EntityId;
    const auto& player = Global::player();
    std::shared_ptr<Ashgrove::RoleData> record;
    // The record is required before anything moves, so a refused role leaves the lists untouched.
    if (!player || !player->roles_data.TryGetValue(id, record) || !record) {
        platform::Console::LogError(fmt::format("角色 {0} 不属于玩家, 无法移动", id));
        return;
    }
    // These defaults are already the roster's values, so a move there sends [id, 0, -1].
    int32_t slot = -1;
    int16_t state = 0;
    if (targetGrid == GridType::背包角色) {
        // A role already on the target side returns early, with no duplicate entry, no request and
        // no redraw.
        if (InRoster(role)) return;
        roleList_InBag.push_back(role);
        if (const int32_t from = SlotOf(role); from >= 0)
            roleList_Battle[static_cast<size_t>(from)] = nullptr;
        record->SetState(0);
        record->SetPos(-1);
    } else {
        if (SlotOf(role) >= 0) return;
        // With slots 0 and 2 taken this gives 1, and the request carries [id, 1, 1]. The search
        // comes before the roster is touched, so a full formation loses nothing.
        slot = IntExtension::FindArrayNullIndex(roleList_Battle);
        if (slot < 0) {
            platform::Console::LogError("出战位置已满");
            return;
        }
        roleList_InBag.erase(std::remove(roleList_InBag.begin(), roleList_InBag.end(), role),
                             roleList_InBag.end());
        roleList_Battle[static_cast<size_t>(slot)] = role;
        state = 1;
        record->SetState(state);
        record->SetPos(slot);
    }
    // Sent after the local change and without waiting, so the views show the move at once.
    SendOneWay(ProtoType::ChangeRoleGridType,
               {platform::Boxed::From(id), platform::Boxed::From(static_cast<int32_t>(state)),
                platform::Boxed::From(slot)});
    RefreshRoleViews();
}

void RoleManager::RefreshRoleViews() {
    // Either view may be absent, and each is redrawn only if found.
    if (auto* grid = platform::Engine::Current().FindComponent<IRoleGridRefresh>(true))
        grid->RefreshShownRoles();
    if (auto* list = dynamic_cast<IRoleListRefresh*>(UIComponent::GetPanel("UI_RoleList")))
        list->RefreshRoleGrid();
}

}  // namespace game
