#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/windows/EquipFilter.h"
#include "game/windows/ViewBase_Bag.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Ashgrove {
class EquipData;
}

namespace game {

class Bag_HoleItem;

// The bag's equipment tab: the filtered bag items on an "EquipGrid" cell each (Bag_EquipItem), the
// count against the bag's capacity, and the current item's details with its gem sockets (one
// Bag_HoleItem per socket, then the closed one while the item has at most four). The current item is
// the bag's first when the tab is created and then the last one clicked; it stays when it leaves the
// bag. Main thread only.
class View_Bag_Equip final : public ViewBase_Bag {
public:
    static constexpr std::string_view kFullTypeName = "View_Bag_Equip";
    static constexpr std::string_view kCellTemplate = "EquipGrid";
    // The bag lets an item have this many sockets.
    static constexpr int32_t kMaxSockets = 5;

    platform::Handle<platform::ui::Dropdown> equip_Dropdown;
    EquipFilter::Items EquipDatas;
    std::shared_ptr<Ashgrove::EquipData> currentEquipdata;
    platform::Handle<platform::ui::Image> Img_iconFrame, Img_icon;
    platform::Handle<platform::ui::Text> Tex_Quality, Tex_Name, Tex_EquipNum;
    // The socket cell template (a Bag_HoleItem), kept inactive.
    platform::Handle<platform::SceneObject> holeTemplate;
    platform::Handle<platform::SceneObject> HolesOri;

    // Rebuilds EquipDatas by filter `index` (EquipFilter on the global record).
    void ReadEquipData(int32_t index);
    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column);
    // Shows `data`'s details and rebuilds its socket cells under HolesOri.
    void ShowEquipInfo(const std::shared_ptr<Ashgrove::EquipData>& data);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    int32_t FilterValue() const;
    void Refilter();
    Bag_HoleItem& NewSocket();
};

}  // namespace game
