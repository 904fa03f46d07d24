#pragma once

#include <cstdint>
#include <string_view>

#include "game/shell/ui/ItemView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace SrcFramework::Grid {

// The kind of a grid slot; the member names double as display texts.
enum class GridType : int32_t {
    普通 = 1,
    背包角色 = 2,
    备战角色 = 3,
    战斗角色 = 4,
    物品 = 5,
    装备 = 6,
};

// A slot of a grid (base of the equipment, prop and role slots): its row `x`, column `y` and position as
// the grid managers set them, its kind and the cell it shows.
class Grid : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Grid.Grid";

    int32_t x = 0;
    int32_t y = 0;
    int32_t index = 0;
    GridType gridType{};
    platform::Handle<game::ItemView> gridItem;
};

}  // namespace SrcFramework::Grid
