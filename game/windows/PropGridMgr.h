#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/shell/BaseGridMgr.h"
#include "game/shell/PropViewHooks.h"

namespace Ashgrove {
class PropData;
}

namespace game {

// The prop grid of the role window: GenerateNum slots of the template "PropGrid" (PropGrid slot,
// PropItemView cell); slot i shows the i-th stack of the player's prop map in the map's order and
// hides its cell past the last stack. Every prop change redraws the shown cells
// (IPropGridRefresh); the cell count never changes. Reached through SingleCase<PropGridMgr>::I().
// Main thread only.
class PropGridMgr final : public SrcFramework::Grid::BaseGridMgr<PropGridMgr>, public IPropGridRefresh {
public:
    static constexpr std::string_view kFullTypeName = "PropGridMgr";

    platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index, int32_t row,
                                                int32_t column) override;
    void RefreshShownProps() override;
};

// The stack at `index` of the player's prop map in the map's order; null past the end or without a
// player.
std::shared_ptr<Ashgrove::PropData> PropStackAt(int32_t index);

// Fills a slot of the template "PropGrid": x, y and index of its PropGrid, then its PropItemView shows
// `stack` (the cell hidden when there is none). Returns the slot.
platform::SceneObject& FillPropSlot(platform::SceneObject& slot, int32_t index, int32_t row, int32_t column,
                                    const std::shared_ptr<Ashgrove::PropData>& stack);

}  // namespace game
