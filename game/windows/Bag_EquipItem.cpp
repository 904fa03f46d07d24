/*
 * Shows one piece of equipment in a bag cell and routes its clicks. SetData must supply the item
 * and the tab before a click has an effect.
 */
#include "game/windows/Bag_EquipItem.h"

#include "game/data/records/JsonColumns.h"
#include "game/data/records/Records.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/View_Bag_Equip.h"

namespace game {

void Bag_EquipItem::OnCreate() {
    platform::SceneObject& self = GetSceneObject();
    ShowInfoBtn = self.GetComponent<platform::ui::Button>();
    Icon = parts::Find<platform::ui::Image>(self, "Icon");
    LockOBJ = self.FindChild("LockOBJ");
    GemObj = self.FindChild("GemObj");
    if (ShowInfoBtn) ShowInfoBtn->onClick.AddListener([this] { OnClick(); });
}

void Bag_EquipItem::SetData(std::shared_ptr<Ashgrove::EquipData> item, View_Bag_Equip& view) {
    data = std::move(item);
    view_Bag_Equip = &view;
    // A null item leaves the previous icon and markers in place, but OnClick then ignores the
    // cell.
    if (data == nullptr) return;
    if (Icon) Icon->sprite = EquipLook::EquipIcon(data->Equip_id());
    if (LockOBJ) LockOBJ->SetActive(data->Islock() != 0);
    if (GemObj) GemObj->SetActive(Ashgrove::HasGemMarker(data->Holes()));
}

void Bag_EquipItem::OnClick() {
    if (data == nullptr) return;
    // Quick-resolve returns early, so the tab's current item and details stay as they were.
    if (EquipRequests::QuickResolveState()) {
        EquipRequests::ResolveEquip(data->Id(), data->Quality());
        return;
    }
    if (View_Bag_Equip* view = view_Bag_Equip.Get()) {
        // Socket cells take the item id for their requests from this field, so it must match the
        // details shown.
        view->currentEquipdata = data;
        view->ShowEquipInfo(data);
    }
}

}  // namespace game
