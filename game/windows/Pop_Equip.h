#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/base/component/SingleCase.h"
#include "game/windows/PopEquipPanel.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"

namespace Ashgrove {
class EquipData;
}

namespace game {

// The equipment detail popup: two identical panels, so that a bag item and the item worn in its slot
// show side by side, and a close button. Reached through SingleCase's I() (found by the lookup: its
// creation step replaces the base's). Hiding it clears both panels. Main thread only.
class Pop_Equip final : public Net::Component::SingleCase<Pop_Equip> {
public:
    static constexpr std::string_view kFullTypeName = "Pop_Equip";

    platform::Handle<PopEquipPanel> PopEquipPanel1, PopEquipPanel2;
    platform::Handle<platform::ui::Button> Close_Btn;

    // Shows the popup and `data` on a panel: index 0 a bag item (first panel), 1 a worn item (second
    // panel), any other a view without actions (first panel).
    void OpenPanel(int32_t index, const std::shared_ptr<Ashgrove::EquipData>& data);

protected:
    // Finds "EquipPanel 1", "EquipPanel 2" and "CloseBtn" among the children and binds the close.
    void OnCreate() override;
    void OnDisable() override;
};

}  // namespace game
