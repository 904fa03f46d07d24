/*
 * Binds a cell's widgets to one prop stack, looking them up anew on each SetData.
 */
#include "game/windows/PropItemView.h"

#include <string>

#include "game/shell/Global.h"
#include "game/windows/PopProp.h"
#include "game/windows/TemplateParts.h"

namespace game {

void PropItemView::BindParts() {
    platform::SceneObject& self = GetSceneObject();
    PropmsgShowBtn = self.GetComponent<platform::ui::Button>();
    icon = parts::Find<platform::ui::Image>(self, kIcon);
    numberTmp = parts::Find<platform::ui::Text>(self, kNumber);
}

void PropItemView::SetData(std::shared_ptr<Ashgrove::PropData> stack) {
    BindParts();
    data = std::move(stack);
    // A null stack leaves the former icon, count and click listener in place.
    if (data == nullptr) return;
    const auto row = Global::tables().TBProp.GetOrDefault(data->Pid());
    if (icon) icon->sprite = row != nullptr ? Global::I()->PropIcon(row->SpriteName()) : nullptr;
    if (numberTmp) numberTmp->text = std::to_string(data->Count());
    if (!PropmsgShowBtn) return;
    // A cell can be filled repeatedly; without this, one press would run every earlier listener
    // too.
    PropmsgShowBtn->onClick.RemoveAllListeners();
    // The listener owns a share of the stack, so that stack stays alive.
    PropmsgShowBtn->onClick.AddListener([shown = data] {
        if (PopProp* popup = PopProp::I()) popup->Show(shown);
    });
}

}  // namespace game
