/*
 * Shows one socket of the bag's current equipment and gives it the click action that fits its
 * state. SetData picks among three states: a closed socket offers to open, an empty one opens the
 * gem selection, and a filled one offers to remove its gem. Opening and removing go through a
 * dialog and then a server request, and the cell changes its look only when the request succeeds.
 */
#include "game/windows/Bag_HoleItem.h"

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Bag.h"
#include "game/windows/View_Bag_Equip.h"
#include "game/windows/View_Bag_GemSelect.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

constexpr std::string_view kEmptyText = "未镶嵌";

// The bag item whose sockets `view` shows; 0 without one.
int32_t CurrentId(const platform::Handle<View_Bag_Equip>& view) {
    // Read at the time of the click or request, not when the cell is filled, so it follows the
    // tab's current item.
    const View_Bag_Equip* tab = view.Get();
    return tab != nullptr && tab->currentEquipdata != nullptr ? tab->currentEquipdata->Id() : 0;
}

}  // namespace

int32_t Bag_HoleItem::GetAddNum(int32_t gemID) {
    return GetAddNum(Global::tables(), gemID);
}

int32_t Bag_HoleItem::GetAddNum(const cfg::Tables& tables, int32_t gemID) {
    // Ids outside 10000 to 14999 give 0 without a log entry, while an id inside the range that
    // lacks a row is logged as a configuration error.
    if (gemID < 10000 || gemID > 14999) return 0;
    const auto row = tables.TBGem.GetOrDefault(gemID);
    if (row == nullptr) {
        platform::Console::LogError(fmt::format("宝石{0}没有宝石配置, 加成按0显示", gemID));
        return 0;
    }
    int64_t bonus = 0;
    // The thousands of the id choose the attribute: 12003 / 1000 is 12, so its DEF is returned.
    // After the range check above, the default branch can only mean 14.
    switch (gemID / 1000) {
        case 10:
            bonus = row->HP();
            break;
        case 11:
            bonus = row->ATK();
            break;
        case 12:
            bonus = row->DEF();
            break;
        case 13:
            bonus = row->ARIT();
            break;
        default:
            bonus = row->CriDamage();
            break;
    }
    return static_cast<int32_t>(bonus);
}

// SetData calls this before each fill. The button is the one part it cannot do without; the others
// are tested before use.
void Bag_HoleItem::BindParts() {
    platform::SceneObject& self = GetSceneObject();
    Btn_UnLock = self.GetComponent<platform::ui::Button>();
    Go_Lock = self.FindChild("Go_Lock");
    Tex_Msg = parts::Find<platform::ui::Text>(self, "Tex_Msg");
    Img_icon = parts::Find<platform::ui::Image>(self, "Img_icon");
}

void Bag_HoleItem::ShowEmpty() {
    if (Go_Lock) Go_Lock->SetActive(false);
    if (Tex_Msg) Tex_Msg->text = std::string(kEmptyText);
}

void Bag_HoleItem::SetData(int32_t gemID, View_Bag_Equip& view_Bag_Equip, int32_t index) {
    BindParts();
    if (!Btn_UnLock) return;
    // A cell can be filled again, and without this an earlier state's action would still run
    // beside the new one.
    Btn_UnLock->onClick.RemoveAllListeners();
    // Dialogs and requests finish later, when the cell or the tab may be gone, so the listeners
    // capture handles and not references.
    platform::Handle<Bag_HoleItem> cell(this);
    platform::Handle<View_Bag_Equip> view(&view_Bag_Equip);
    // The look is left as the template made it, locked and marked as not open.
    if (gemID == kClosed) {
        Btn_UnLock->onClick.AddListener([cell, view] {
            PopMessageMananger::I()->ShowDialog("是否开启镶嵌孔(消耗1,000钻石)", "开启镶嵌孔",
                                                [cell, view] { OpenHole(cell, view).Forget(); });
        });
        return;
    }
    if (gemID == kEmpty) {
        ShowEmpty();
        Btn_UnLock->onClick.AddListener([view, index] {
            auto* bag = SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_Bag>();
            // The socket index was fixed when the cell was filled, while the item id is read at
            // the click.
            if (bag != nullptr && bag->_View_Bag_GemSelect)
                bag->_View_Bag_GemSelect->OpenPanel(CurrentId(view), index);
        });
        return;
    }
    if (Go_Lock) Go_Lock->SetActive(false);
    const auto row = Global::tables().TBProp.GetOrDefault(gemID);
    // The socket stays usable without a prop row: the id stands in for the name, so 12003 shows as
    // "12003  +" and its bonus.
    if (row == nullptr) platform::Console::LogError(fmt::format("镶嵌孔中的宝石{0}没有道具配置", gemID));
    if (Tex_Msg)
        Tex_Msg->text =
            fmt::format("{0}  +{1}", row != nullptr ? row->Name() : std::to_string(gemID), GetAddNum(gemID));
    if (Img_icon) Img_icon->sprite = EquipLook::PropIcon(gemID);
    Btn_UnLock->onClick.AddListener([cell, view, index] {
        PopMessageMananger::I()->ShowDialog("是否拆下宝石", "拆除宝石",
                                            [cell, view, index] { RemoveGem(cell, view, index).Forget(); });
    });
}

// Runs without the cell's own pointer: the handles are copied into the coroutine, and the cell is
// tested again after the wait. The request names just the item, not a socket index.
platform::Task<> Bag_HoleItem::OpenHole(platform::Handle<Bag_HoleItem> cell,
                                        platform::Handle<View_Bag_Equip> view) {
    auto request = EquipRequests::ReqOpenHole(CurrentId(view));
    const bool opened = co_await request;
    if (opened && cell) cell->ShowEmpty();
}

// Unlike opening, removal also sends the index, because the server must know which socket to
// clear. On failure the gem stays displayed.
platform::Task<> Bag_HoleItem::RemoveGem(platform::Handle<Bag_HoleItem> cell,
                                         platform::Handle<View_Bag_Equip> view, int32_t index) {
    auto request = EquipRequests::ReqRemoveHole(CurrentId(view), index);
    const bool removed = co_await request;
    if (removed && cell) cell->ShowEmpty();
}

}  // namespace game
