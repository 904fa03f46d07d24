#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/LobbyHooks.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"

namespace SrcFramework {
class RoleEntityData;
}

namespace game {

class RoleGrid;
class RoleItemView;

// The roster window: the battle formation as a row of fixed slots (slot i shows the role manager's
// formation slot i) and the roles in the bag in the scrolling grid of RoleGridMgr. It builds the bag
// grid once, when created; every open redraws both from the role manager, and the role manager's moves
// redraw the formation row at once. Main thread only.
class UI_RoleList final : public SrcFramework::UI::UIBase, public IRoleListRefresh {
public:
    static constexpr std::string_view kFullTypeName = "UI_RoleList";

    std::vector<platform::Handle<RoleGrid>> role_battle_Grid;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshRoleGrid() override;
    // `data` in the cell, shown; without a role the cell is hidden.
    static void ShowItem(RoleItemView& item, const std::shared_ptr<SrcFramework::RoleEntityData>& data);
};

}  // namespace game
