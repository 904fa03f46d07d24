#pragma once

#include <string_view>

#include "game/shell/Grid.h"

namespace game {

// The slot of a prop cell in the prop grid and in the bag's prop and gem tabs; its gridItem is a
// PropItemView.
class PropGrid final : public SrcFramework::Grid::Grid {
public:
    static constexpr std::string_view kFullTypeName = "PropGrid";
};

}  // namespace game
