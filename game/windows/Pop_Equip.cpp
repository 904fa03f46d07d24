/*
 * Owns the two equipment panels and routes an item to one of them, while closing the popup
 * switches both off so that their own OnDisable can clear the buttons.
 */
#include "game/windows/Pop_Equip.h"

#include "game/windows/TemplateParts.h"
#include "platform/engine/SceneObject.h"

namespace game {
void Pop_Equip::OnCreate() {
    const platform::SceneObject& self = GetSceneObject();
    PopEquipPanel1 = parts::Find<PopEquipPanel>(self, "EquipPanel 1");
    PopEquipPanel2 = parts::Find<PopEquipPanel>(self, "EquipPanel 2");
    Close_Btn = parts::Find<platform::ui::Button>(self, "CloseBtn");
    if (platform::ui::Button* close = Close_Btn.Get()) close->onClick.AddListener([] { Hide(true); });
}

void Pop_Equip::OnDisable() {
    for (PopEquipPanel* panel : {PopEquipPanel1.Get(), PopEquipPanel2.Get()})
        if (panel != nullptr) panel->GetSceneObject().SetActive(false);
}

void Pop_Equip::OpenPanel(int32_t index, const std::shared_ptr<Ashgrove::EquipData>& data) {
    Show();
    PopEquipPanel* panel = index == 1 ? PopEquipPanel2.Get() : PopEquipPanel1.Get();
    if (panel == nullptr) return;
    // Set before activation, because the panel picks its buttons from PanelIndex in OnEnable.
    // Index 7, for example, becomes 2 on the first panel.
    panel->PanelIndex = index == 1 || index == 0 ? index : 2;
    panel->GetSceneObject().SetActive(true);
    panel->ShowEquipInfo(data);
}

}  // namespace game
