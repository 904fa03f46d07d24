/*
 * Passes redraw calls on to the gem and equipment views and collects the tab toggles at creation;
 * a view whose handle is empty is skipped.
 */
#include "game/windows/UI_Bag.h"

namespace game {

void UI_Bag::OnInit() {
    UIBase::OnInit();
    if (View_Bag_Gem* gems = _View_Bag_Gem.Get()) gems->Init();
    // Emptied first, so that running this again would not list the toggles twice.
    _uiTabs.clear();
    if (platform::ui::ToggleGroup* group = _uiTogGroup.Get()) {
        for (platform::ui::Toggle* toggle :
             group->GetSceneObject().GetComponentsInChildren<platform::ui::Toggle>(true))
            _uiTabs.emplace_back(toggle);
    }
}

void UI_Bag::RefreshGemTab() {
    if (View_Bag_Gem* gems = _View_Bag_Gem.Get()) gems->RefreshView();
}

void UI_Bag::ShowEquipInfo(const std::shared_ptr<Ashgrove::EquipData>& item) {
    if (View_Bag_Equip* equip = _View_Bag_Equip.Get()) equip->ShowEquipInfo(item);
}

}  // namespace game
