#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/ui/ItemView.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// The role cell of the role list (formation slots and bag grid): the role's icon and stars; a click
// opens the role window on this cell. The cell's widgets are its children "role_Icon" (image),
// "ClickBtn" (button) and the images under "rankImgs", found again before each use, so that a copy of
// the cell's template (the bag grid makes them) draws into its own children. Main thread only.
class RoleItemView final : public ItemView {
public:
    static constexpr std::string_view kFullTypeName = "RoleItemView";

    platform::Handle<platform::ui::Image> role_Icon;
    std::shared_ptr<SrcFramework::RoleEntityData> data;
    platform::Handle<platform::ui::Button> ClickBtn;
    std::vector<platform::Handle<platform::ui::Image>> rankImgs;

    // Shows `data`: its icon and the star rank of the player's record of it; the click handler is
    // replaced, never stacked.
    void SetData(std::shared_ptr<SrcFramework::RoleEntityData> value);
    void UpdateRankImgs(int32_t rank);
    // Opens the role window with this cell as its argument.
    void ClickBtnClick();

    // Finds the widgets among the cell's children.
    void LinkWidgets();

private:
    uint64_t clickToken_ = 0;
    platform::Handle<platform::ui::Button> boundButton_;
};

}  // namespace game
