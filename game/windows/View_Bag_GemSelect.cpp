/*
 * Lets the player pick a gem and put it into one socket of an item. OpenPanel fixes the item and
 * socket in the inlay button's listener and clears the earlier choice; a cell click then goes
 * through Pick, which records the gem in current_GemID. The two meet when the inlay button is
 * pressed, where the listener reads the gem chosen last.
 */
#include "game/windows/View_Bag_GemSelect.h"

#include <string>

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/View_Bag_Gem.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

// A missing row gives a null sprite, so the image is cleared instead of keeping the icon of
// another gem.
std::shared_ptr<const platform::Sprite> GemIcon(const std::shared_ptr<const cfg::Prop>& row) {
    return row != nullptr ? Global::I()->PropIcon(row->SpriteName()) : nullptr;
}

}  // namespace

void View_Bag_GemSelect::OnCreate() {
    gemDatas = BagStacks(true);
    StartView(*this, static_cast<int32_t>(gemDatas.size()));
}

void View_Bag_GemSelect::RefreshView() {
    gemDatas = BagStacks(true);
    RedrawView(static_cast<int32_t>(gemDatas.size()));
}

platform::SceneObject* View_Bag_GemSelect::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                                int32_t /*row*/, int32_t /*column*/) {
    if (index < 0 || index >= static_cast<int32_t>(gemDatas.size())) return nullptr;
    // The stack is copied out of the list and captured by the listener, so a click picks the stack
    // this cell was drawn for even after gemDatas is rebuilt.
    const auto stack = gemDatas[static_cast<size_t>(index)];
    platform::SceneObject& cell = grid.NewItem(kCellTemplate);
    if (auto* button = cell.GetComponent<platform::ui::Button>()) {
        // Listeners already on the cell are dropped, or one click could pick an earlier stack as
        // well.
        button->onClick.RemoveAllListeners();
        platform::Handle<View_Bag_GemSelect> self(this);
        button->onClick.AddListener([self, index, stack] {
            if (View_Bag_GemSelect* panel = self.Get()) panel->Pick(index, stack);
        });
    }
    const auto row = Global::tables().TBProp.GetOrDefault(stack->Pid());
    if (auto* icon = parts::Find<platform::ui::Image>(cell, "Img_icon")) icon->sprite = GemIcon(row);
    if (auto* count = parts::Find<platform::ui::Text>(cell, "Tex_Num"))
        count->text = std::to_string(stack->Count());
    return &cell;
}

void View_Bag_GemSelect::Pick(int32_t index, const std::shared_ptr<Ashgrove::PropData>& stack) {
    current_GemID = stack->Pid();
    platform::Console::Log(
        fmt::format("index:{0}gemDatas.Count:{1}current_GemID:{2}", index, gemDatas.size(), current_GemID));
    // Without a row the icon and name go blank, but the id stays chosen and can still be sent.
    const auto row = Global::tables().TBProp.GetOrDefault(current_GemID);
    if (current_Icon) current_Icon->sprite = GemIcon(row);
    if (Tex_SelectName) Tex_SelectName->text = row != nullptr ? row->Name() : std::string();
}

void View_Bag_GemSelect::OpenPanel(int32_t EquipID, int32_t index) {
    GetSceneObject().SetActive(true);
    if (current_Icon) current_Icon->sprite = nullptr;
    // 0 stands for no choice, which the listener below turns away. A gem picked for an earlier
    // socket is therefore not carried over to this one.
    current_GemID = 0;
    if (!Btn_Inlay) return;
    // The old listener still holds the item and socket of the previous opening; left in place, it
    // would act on those too.
    Btn_Inlay->onClick.RemoveAllListeners();
    platform::Handle<View_Bag_GemSelect> self(this);
    Btn_Inlay->onClick.AddListener([self, EquipID, index] {
        View_Bag_GemSelect* panel = self.Get();
        if (panel == nullptr) return;
        // Read at the press, not when the listener is made, because the choice comes after
        // OpenPanel returns.
        if (panel->current_GemID <= 0) {
            PopMessageMananger::I()->ShowTextMsg("请先选择一个宝石!");
        } else {
            // The request is not awaited: the panel hides at once, whatever its outcome.
            EquipRequests::ReqInlayGem(EquipID, panel->current_GemID, index).Forget();
        }
        panel->GetSceneObject().SetActive(false);
    });
}

}  // namespace game
