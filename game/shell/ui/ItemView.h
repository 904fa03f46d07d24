#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace SrcFramework::Grid {
class Grid;
}

namespace game {

// Base of the grid cells (equipment, prop and role cells): the grid slot that shows the cell, linked in
// the cell's template.
class ItemView : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ItemView";

    platform::Handle<SrcFramework::Grid::Grid> grid;
};

}  // namespace game
