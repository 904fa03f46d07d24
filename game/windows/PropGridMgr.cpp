/*
 * Draws the player's prop stacks into the slots of a scroll grid. InitGridViewCallBack takes a
 * slot from the grid, finds its stack by position through PropStackAt and passes both to
 * FillPropSlot. Nothing is cached between calls, so a redraw reads the player's map afresh.
 */
#include "game/windows/PropGridMgr.h"

#include "game/data/records/Records.h"
#include "game/shell/Global.h"
#include "game/windows/PropGrid.h"
#include "game/windows/PropItemView.h"

namespace game {

std::shared_ptr<Ashgrove::PropData> PropStackAt(int32_t index) {
    const auto& player = Global::player();
    if (player == nullptr || index < 0) return nullptr;
    int32_t position = 0;
    // The map is walked from its start because the index is a position, not a key. With three
    // stacks, index 2 gives the third and index 3 runs out and gives null.
    for (const auto& stack : player->props_data.Values()) {
        if (position++ == index) return stack;
    }
    return nullptr;
}

platform::SceneObject& FillPropSlot(platform::SceneObject& slot, int32_t index, int32_t row, int32_t column,
                                    const std::shared_ptr<Ashgrove::PropData>& stack) {
    if (auto* grid = slot.GetComponent<PropGrid>()) {
        grid->x = row;
        grid->y = column;
        grid->index = index;
        // The slot is a copy of the template: its cell is the one in its own tree.
        grid->gridItem = slot.GetComponentInChildren<PropItemView>(true);
        if (auto* cell = dynamic_cast<PropItemView*>(grid->gridItem.Get())) {
            // Without a stack the cell keeps its former data and is only hidden.
            if (stack != nullptr) cell->SetData(stack);
            cell->GetSceneObject().SetActive(stack != nullptr);
        }
    }
    return slot;
}

platform::SceneObject* PropGridMgr::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                         int32_t row, int32_t column) {
    if (index < 0) return nullptr;
    return &FillPropSlot(grid.NewItem("PropGrid"), index, row, column, PropStackAt(index));
}

void PropGridMgr::RefreshShownProps() {
    if (platform::ui::ScrollGrid* grid = view.Get()) grid->RefreshShownItems();
}

}  // namespace game
