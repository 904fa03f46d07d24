#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/PropViewHooks.h"
#include "game/shell/UIBase.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/View_Bag_Equip.h"
#include "game/windows/View_Bag_Gem.h"
#include "game/windows/View_Bag_GemSelect.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace game {

// The bag window: tabs of equipment (with the current item's details and gem sockets), props, gems and
// runes, and the gem selection panel over the equipment tab. Each tab reads the global record each
// time it is shown; the gem tab also follows every local prop change (IBagGemRefresh), and the socket
// requests redraw the equipment details (IBagEquipInfo). Which toggle shows which tab is the
// template's. Main thread only.
class UI_Bag final : public SrcFramework::UI::UIBase, public IBagGemRefresh, public IBagEquipInfo {
public:
    static constexpr std::string_view kFullTypeName = "UI_Bag";

    platform::Handle<platform::ui::ToggleGroup> _uiTogGroup;
    std::vector<platform::Handle<platform::ui::Toggle>> _uiTabs;
    platform::Handle<View_Bag_Equip> _View_Bag_Equip;
    platform::Handle<View_Bag_Prop> _View_Bag_Prop;
    platform::Handle<View_Bag_Gem> _View_Bag_Gem;
    platform::Handle<View_Bag_GemSelect> _View_Bag_GemSelect;

    void OnInit() override;
    void RefreshGemTab() override;
    void ShowEquipInfo(const std::shared_ptr<Ashgrove::EquipData>& item) override;
};

}  // namespace game
