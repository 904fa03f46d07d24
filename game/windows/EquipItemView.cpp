/*
 * Ties an equipment cell to one item and answers its click. OnCreate links the parts, SetData
 * stores the item and redraws them, and OnClick uses the stored item and the quick-resolve state
 * of that moment to choose between resolving and the popup.
 */
#include "game/windows/EquipItemView.h"

#include "game/data/records/JsonColumns.h"
#include "game/data/records/Records.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/Pop_Equip.h"
#include "game/windows/TemplateParts.h"

namespace game {
namespace {

void Show(const platform::Handle<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* target = object.Get()) target->SetActive(shown);
}

}  // namespace

void EquipItemView::OnCreate() {
    const platform::SceneObject& self = GetSceneObject();
    infoBtn = self.GetComponent<platform::ui::Button>();
    icon = parts::Find<platform::ui::Image>(self, "Icon");
    Tex_Enhance = parts::Find<platform::ui::Text>(self, "Tex_Enhance");
    LockOBJ = self.FindChild("LockOBJ");
    GemObj = self.FindChild("GemObj");
    if (platform::ui::Button* button = infoBtn.Get()) button->onClick.AddListener([this] { OnClick(); });
}

void EquipItemView::SetData(const std::shared_ptr<Ashgrove::EquipData>& item) {
    if (item == nullptr) {
        Show(GemObj, false);
        Show(LockOBJ, false);
        if (platform::ui::Text* label = Tex_Enhance.Get()) label->GetSceneObject().SetActive(false);
        return;
    }
    data = item;
    platform::ui::Button* button = infoBtn.Get();
    // Cleared here and added again at the end, so repeated calls leave one listener and a click
    // acts once. Listeners added to this button from elsewhere are dropped too.
    if (button != nullptr) button->onClick.RemoveAllListeners();
    if (platform::ui::Text* label = Tex_Enhance.Get()) {
        // An enhancement of 3 shows "+3"; at 0 the label is hidden.
        label->GetSceneObject().SetActive(item->Enhance() > 0);
        label->text = "+" + std::to_string(item->Enhance());
    }
    if (platform::ui::Image* image = icon.Get()) image->sprite = EquipLook::EquipIcon(item->Equip_id());
    Show(LockOBJ, item->Islock() != 0);
    Show(GemObj, Ashgrove::HasGemMarker(item->Holes()));
    if (button != nullptr) button->onClick.AddListener([this] { OnClick(); });
}

void EquipItemView::OnClick() {
    if (data == nullptr) return;
    if (EquipRequests::QuickResolveState()) {
        EquipRequests::ResolveEquip(data->Id(), data->Quality());
        // Returns here so that the popup does not open for an item being resolved.
        return;
    }
    // A non-zero role id marks a worn item and passes 1; a bag item passes 0.
    if (Pop_Equip* popup = Pop_Equip::I()) popup->OpenPanel(data->EquipRoleid() != 0 ? 1 : 0, data);
}

}  // namespace game
