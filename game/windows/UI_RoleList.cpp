/*
 * Draws the battle row by pairing formation entries with the template's cells by index, and leaves
 * the bag grid's content to RoleGridMgr. OnInit must have generated that grid before OpenUI
 * refreshes it.
 */
#include "game/windows/UI_RoleList.h"

#include "game/shell/RoleManager.h"
#include "game/windows/RoleGrid.h"
#include "game/windows/RoleGridMgr.h"
#include "game/windows/RoleItemView.h"
#include "platform/engine/SceneObject.h"

namespace game {

void UI_RoleList::OnInit() {
    UIBase::OnInit();
    if (RoleGridMgr* grid = RoleGridMgr::I()) grid->GenerateGrid();
}

void UI_RoleList::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    if (RoleGridMgr* grid = RoleGridMgr::I()) grid->RefreshShownRoles();
    RefreshRoleGrid();
}

void UI_RoleList::RefreshRoleGrid() {
    const auto& formation = RoleManager::I()->roleList_Battle;
    // Stops at the shorter list: with 5 entries and 3 cells, entries 3 and 4 go undrawn.
    for (size_t i = 0; i < formation.size() && i < role_battle_Grid.size(); ++i) {
        RoleGrid* slot = role_battle_Grid[i].Get();
        if (slot == nullptr) continue;
        if (auto* cell = dynamic_cast<RoleItemView*>(slot->gridItem.Get())) ShowItem(*cell, formation[i]);
    }
}

void UI_RoleList::ShowItem(RoleItemView& item, const std::shared_ptr<SrcFramework::RoleEntityData>& data) {
    // A null role skips SetData, so the hidden cell is not cleared here.
    if (data != nullptr) item.SetData(data);
    item.GetSceneObject().SetActive(data != nullptr);
}

}  // namespace game
