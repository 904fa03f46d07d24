#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/config/CfgEnums.h"
#include "game/shell/BaseGridMgr.h"
#include "game/shell/Grid.h"
#include "game/windows/EquipFilter.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Dropdown.h"

namespace game {

// The slot of an equipment cell; `type` names the wear slot when the cell is one of the role window's
// slots (scene data, read by no code here).
class EquipGrid : public SrcFramework::Grid::Grid {
public:
    static constexpr std::string_view kFullTypeName = "EquipGrid";
    cfg::EquipType type{};

protected:
    // Links the slot and the cell below it (a copy of a cell template refers to its own cell).
    void OnCreate() override;
};

// The scrolling grid of the bag's equipment on the role window's equipment page, filtered by the
// dropdown (EquipFilter). It always has GenerateNum cells; those past the filtered list are drawn
// empty. The filtered list is rebuilt from the bag map for every cell the view asks for, so a redraw
// (RefreshShown) always shows the bag as it is. Reached through SingleCase's I(). Main thread only.
class EquipGridMgr final : public SrcFramework::Grid::BaseGridMgr<EquipGridMgr> {
public:
    static constexpr std::string_view kFullTypeName = "EquipGridMgr";
    // The template name of a cell in the view.
    static constexpr std::string_view kCellTemplate = "EquipGrid";

    platform::Handle<platform::ui::Dropdown> equip_Dropdown;
    EquipFilter::Items EquipDatas;

    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column) override;
    // Rebuilds EquipDatas by filter `index` (EquipFilter::ReadEquipData on the global record).
    void ReadEquipData(int32_t index);
    void OnEquipSelectChange(int32_t index);
    // The dropdown's value; 0 without a dropdown.
    int32_t FilterValue() const;

    // Redraws the shown cells of the grid, when a grid manager exists and its view is built.
    static void RefreshShown();

protected:
    void OnCreate() override;
};

// The component of the role window's equipment page: hiding the page ends quick-resolve mode and
// relabels the role window's quick-resolve button.
class EquipGridPage : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EquipGridPage";
    static constexpr std::string_view kQuickResolveLabel = "快速分解";

protected:
    void OnDisable() override;
};

}  // namespace game
