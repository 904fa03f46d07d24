#pragma once

#include <string_view>

#include "game/shell/Grid.h"

namespace game {

// A role slot of the role list: a formation slot (kind 战斗角色) or a cell of the bag grid (背包角色),
// the kind set in the templates. The role window reads the kind to offer the opposite move.
class RoleGrid final : public SrcFramework::Grid::Grid {
public:
    static constexpr std::string_view kFullTypeName = "RoleGrid";
};

}  // namespace game
