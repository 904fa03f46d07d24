/*
 * Fills the bag grid's cells from the role roster, reading the list anew on each call.
 */
#include "game/windows/RoleGridMgr.h"

#include "game/shell/RoleManager.h"
#include "game/windows/RoleGrid.h"
#include "game/windows/RoleItemView.h"
#include "platform/ui/ScrollGrid.h"

namespace game {

platform::SceneObject* RoleGridMgr::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                         int32_t row, int32_t column) {
    if (index < 0) return nullptr;
    platform::SceneObject& item = grid.NewItem(kCellTemplate);
    RoleGrid* slot = item.GetComponent<RoleGrid>();
    RoleItemView* cell = item.GetComponentInChildren<RoleItemView>(true);
    // An item lacking either component is handed back unfilled, since there is nothing to link or
    // draw.
    if (slot == nullptr || cell == nullptr) return &item;
    slot->x = row;
    slot->y = column;
    slot->index = index;
    // A copy of the template: its links still name the template's objects.
    slot->gridItem = cell;
    cell->grid = slot;
    const auto& roster = RoleManager::I()->roleList_InBag;
    // With three roles, indices 0 to 2 are drawn and index 3 is hidden. SetData is skipped for a
    // hidden cell, which therefore keeps its former role data.
    const bool filled = index < static_cast<int32_t>(roster.size());
    if (filled) cell->SetData(roster[static_cast<size_t>(index)]);
    cell->GetSceneObject().SetActive(filled);
    return &item;
}

void RoleGridMgr::RefreshShownRoles() {
    if (platform::ui::ScrollGrid* grid = view.Get()) grid->RefreshShownItems();
}

}  // namespace game
