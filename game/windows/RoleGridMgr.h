#pragma once

#include <cstdint>
#include <string_view>

#include "game/shell/BaseGridMgr.h"
#include "game/shell/LobbyHooks.h"

namespace game {

// The bag grid of the role list: one cell of the template "RoleGrid" per shown index, filled from the
// role manager's roster in list order; cells past the roster are hidden. Lives with the role list's
// template. Main thread only.
class RoleGridMgr final : public SrcFramework::Grid::BaseGridMgr<RoleGridMgr>, public IRoleGridRefresh {
public:
    static constexpr std::string_view kFullTypeName = "RoleGridMgr";
    static constexpr std::string_view kCellTemplate = "RoleGrid";

    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column) override;
    // Redraws every shown cell.
    void RefreshShownRoles() override;
};

}  // namespace game
