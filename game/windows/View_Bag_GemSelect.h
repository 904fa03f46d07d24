#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/data/records/Records.h"
#include "game/windows/ViewBase_Bag.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The gem selection panel over the bag's equipment tab: a "镶嵌Item" cell per gem stack (children
// "Img_icon" and "Tex_Num", a button on the cell); picking one shows it, the inlay button sends it into
// the socket the panel was opened for (request 323) and closes the panel. Every opening starts with no
// gem picked. Main thread only.
class View_Bag_GemSelect final : public ViewBase_Bag {
public:
    static constexpr std::string_view kFullTypeName = "View_Bag_GemSelect";
    static constexpr std::string_view kCellTemplate = "镶嵌Item";

    std::vector<std::shared_ptr<Ashgrove::PropData>> gemDatas;
    // The picked gem's prop id; 0 while none is picked.
    int32_t current_GemID = 0;
    platform::Handle<platform::ui::Button> Btn_Inlay;
    platform::Handle<platform::ui::Image> current_Icon;
    platform::Handle<platform::ui::Text> Tex_SelectName;

    // Rebuilds the list, sets the grid's count (keeping its position) and redraws the shown cells.
    void RefreshView();
    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column);
    // Opens the panel for socket `index` of the bag item `EquipID`.
    void OpenPanel(int32_t EquipID, int32_t index);

protected:
    void OnCreate() override;
    void OnEnable() override { RefreshView(); }

private:
    void Pick(int32_t index, const std::shared_ptr<Ashgrove::PropData>& stack);
};

}  // namespace game
