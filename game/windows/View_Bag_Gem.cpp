/*
 * Splits the player's prop stacks between the gem tab and the prop tab and serves both grids.
 * BagStacks makes either list with one pass over the record, and StackCell builds the cell for an
 * index in whichever list it is given. Each tab renews its list before it tells the grid the new
 * count, so indices and list agree.
 */
#include "game/windows/View_Bag_Gem.h"

#include "game/shell/Global.h"
#include "game/windows/PopProp.h"
#include "game/windows/PropGridMgr.h"

namespace game {
namespace {

using Stacks = std::vector<std::shared_ptr<Ashgrove::PropData>>;

platform::SceneObject* StackCell(platform::ui::ScrollGrid& grid, const Stacks& stacks, int32_t index,
                                 int32_t row, int32_t column) {
    // An index outside the list yields no cell.
    if (index < 0 || index >= static_cast<int32_t>(stacks.size())) return nullptr;
    // Held here: making the cell can enable the tab, which replaces the list `stacks` refers to.
    const std::shared_ptr<Ashgrove::PropData> stack = stacks[static_cast<size_t>(index)];
    platform::SceneObject& cell = grid.NewItem("PropGrid");
    return &FillPropSlot(cell, index, row, column, stack);
}

}  // namespace

// Without a player the list is empty. The entries share the record's stack objects, not copies of
// them.
Stacks BagStacks(bool gems) {
    Stacks stacks;
    const auto& player = Global::player();
    if (player == nullptr) return stacks;
    const auto& props = Global::tables().TBProp;
    for (const auto& stack : player->props_data.Values()) {
        if (stack == nullptr) continue;
        const auto row = props.GetOrDefault(stack->Pid());
        // A stack without a table row counts as not a gem, so it lands in the prop tab. This way
        // every non-null stack is in exactly one of the two lists.
        const bool gem = row != nullptr && row->Type() == PopProp::kGemType;
        if (gem == gems) stacks.push_back(stack);
    }
    return stacks;
}

// This is where the grid gets its cell callback; RefreshView only changes the count and redraws.
void View_Bag_Gem::Init() {
    gemDatas = BagStacks(true);
    StartView(*this, static_cast<int32_t>(gemDatas.size()));
}

void View_Bag_Gem::RefreshView() {
    gemDatas = BagStacks(true);
    RedrawView(static_cast<int32_t>(gemDatas.size()));
}

platform::SceneObject* View_Bag_Gem::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                          int32_t row, int32_t column) {
    return StackCell(grid, gemDatas, index, row, column);
}

void View_Bag_Prop::OnCreate() {
    propDatas = BagStacks(false);
    StartView(*this, static_cast<int32_t>(propDatas.size()));
}

// Reads the record again, since stacks may have come or gone while the tab was hidden.
void View_Bag_Prop::OnEnable() {
    propDatas = BagStacks(false);
    RedrawView(static_cast<int32_t>(propDatas.size()));
}

platform::SceneObject* View_Bag_Prop::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                           int32_t row, int32_t column) {
    return StackCell(grid, propDatas, index, row, column);
}

}  // namespace game
