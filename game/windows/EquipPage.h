#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/data/config/rows/Equip_Good.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"

namespace game {

// The equipment page: every equipment good in a grid, and a detail panel for the selected one (its
// template's name, icon, level, career, base stats and initial quality, and its costs coloured by
// whether the player holds them) whose buy button sends the purchase (request 298) for the good
// selected when it is pressed. The client sends without testing the balances; the server decides,
// and the new item arrives as its push. Main thread only.
class EquipPage final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EquipPage";
    using TextRef = platform::Handle<platform::ui::Text>;

    // The selected good; the good with ID 0 when the page is made (none, logged, without one).
    std::shared_ptr<const cfg::Equip_Good> current_equip;
    platform::Handle<platform::ui::Image> Icon;
    TextRef Name_Tmp, ReqLevel_Tmp, Career_Tmp, Quality_Tmp, BaseProp_Tmp, BasePropValue_Tmp;
    platform::Handle<platform::SceneObject> ConsumeOri;
    // One cost entry: an image with a child "CountText" carrying a text label.
    platform::Handle<platform::ui::Image> ConsumeItem;
    platform::Handle<platform::ui::Button> BuyButton;
    platform::Handle<platform::ui::ScrollGrid> good_grid_view;

    // The good first selected.
    static constexpr int32_t kFirstGood = 0;

    // Draws the detail panel of current_equip.
    void RefreshUI();
    // Starts request 298 with [3 as 16 bits, good_id] and returns at once.
    void ReqBuyEquip(int32_t good_id);

protected:
    void OnCreate() override;

private:
    void AddCost(const std::string& entry);
};

}  // namespace game
