/*
 * Draws the bag's equipment in a scrolling grid that follows the dropdown. The view asks
 * InitGridViewCallBack for one cell at a time; that call rebuilds EquipDatas with the current
 * filter, then fills or hides the cell by its index. A dropdown change and RefreshShown both end
 * in a redraw of the shown cells, which comes back through the same path.
 */
#include "game/windows/EquipGridMgr.h"

#include "game/data/records/Records.h"
#include "game/shell/Global.h"
#include "game/shell/UIComponent.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/RoleInfoTarget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

void EquipGrid::OnCreate() {
    if (auto* cell = GetSceneObject().GetComponentInChildren<EquipItemView>(true)) {
        gridItem = cell;
        cell->grid = this;
    }
}

void EquipGridMgr::OnCreate() {
    ReadEquipData(0);
    if (platform::ui::Dropdown* dropdown = equip_Dropdown.Get()) {
        // The listener holds a handle instead of the raw pointer, so a change that arrives after
        // the manager is gone does nothing.
        platform::Handle<EquipGridMgr> self(this);
        dropdown->onValueChanged.AddListener([self](int32_t value) {
            if (EquipGridMgr* manager = self.Get()) manager->OnEquipSelectChange(value);
        });
    }
    // The base class goes on last, with the list filled and the dropdown connected.
    BaseGridMgr::OnCreate();
}

platform::SceneObject* EquipGridMgr::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                          int32_t row, int32_t column) {
    if (index < 0) return nullptr;
    platform::SceneObject& cell = grid.NewItem(kCellTemplate);
    EquipGrid* slot = cell.GetComponent<EquipGrid>();
    if (slot == nullptr) return &cell;
    slot->x = row;
    slot->y = column;
    slot->index = index;
    ReadEquipData(FilterValue());
    // A cell whose item is not an EquipItemView is returned with only its slot position set.
    auto* view = dynamic_cast<EquipItemView*>(slot->gridItem.Get());
    if (view == nullptr) return &cell;
    platform::SceneObject& object = view->GetSceneObject();
    platform::ui::Image* image = object.GetComponent<platform::ui::Image>();
    // With three items passing the filter, indexes 0 to 2 show them and index 3 onward is hidden.
    if (index < static_cast<int32_t>(EquipDatas.size())) {
        const auto& item = EquipDatas[static_cast<size_t>(index)];
        view->SetData(item);
        object.SetActive(true);
        if (image != nullptr) image->color = EquipLook::QualityColor(item->Quality());
    } else {
        object.SetActive(false);
        // Resets the tint, so a cell that showed an item before does not keep its quality colour.
        if (image != nullptr) image->color = platform::Color::White();
    }
    return &cell;
}

void EquipGridMgr::ReadEquipData(int32_t index) {
    // Without a player record the list stays as it was.
    if (const auto& player = Global::player())
        EquipFilter::ReadEquipData(*player, Global::tables(), index, EquipDatas);
}

void EquipGridMgr::OnEquipSelectChange(int32_t index) {
    ReadEquipData(index);
    if (platform::ui::ScrollGrid* grid = view.Get()) grid->RefreshShownItems();
}

int32_t EquipGridMgr::FilterValue() const {
    const platform::ui::Dropdown* dropdown = equip_Dropdown.Get();
    return dropdown != nullptr ? dropdown->Value() : 0;
}

void EquipGridMgr::RefreshShown() {
    EquipGridMgr* manager = I();
    if (manager == nullptr) return;
    if (platform::ui::ScrollGrid* grid = manager->view.Get()) grid->RefreshShownItems();
}

void EquipGridPage::OnDisable() {
    // Comes first, so the mode ends even when the role window, its button or the label is not
    // there.
    EquipRequests::SetQuickResolveState(false);
    auto* role = dynamic_cast<IRoleInfoTarget*>(UIComponent::GetPanel("UI_RoleInfo"));
    platform::ui::Button* button = role != nullptr ? role->QuickResolveButton() : nullptr;
    if (button == nullptr) return;
    if (auto* label = button->GetSceneObject().GetComponentInChildren<platform::ui::Text>(true))
        label->text = std::string(kQuickResolveLabel);
}

}  // namespace game
