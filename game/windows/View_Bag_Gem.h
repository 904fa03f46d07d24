#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/data/records/Records.h"
#include "game/windows/ViewBase_Bag.h"

namespace game {

// The player's prop stacks in the prop map's order: the gems (row Type 2) or every other prop.
std::vector<std::shared_ptr<Ashgrove::PropData>> BagStacks(bool gems);

// The bag's gem tab: a "PropGrid" cell (PropItemView) per gem stack. Its list is built by Init (from
// the bag window's OnInit) and rebuilt each time the tab becomes active and on every local prop change
// while the bag exists (RefreshView). Main thread only.
class View_Bag_Gem final : public ViewBase_Bag {
public:
    static constexpr std::string_view kFullTypeName = "View_Bag_Gem";

    std::vector<std::shared_ptr<Ashgrove::PropData>> gemDatas;

    void Init() override;
    // Rebuilds the list, sets the grid's count (keeping its position) and redraws the shown cells.
    void RefreshView();
    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column);

protected:
    void OnEnable() override { RefreshView(); }
};

// The bag's prop tab: the same for the stacks that are not gems, built when the tab is created and
// rebuilt each time it becomes active.
class View_Bag_Prop final : public ViewBase_Bag {
public:
    static constexpr std::string_view kFullTypeName = "View_Bag_Prop";

    std::vector<std::shared_ptr<Ashgrove::PropData>> propDatas;

    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column);

protected:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace game
