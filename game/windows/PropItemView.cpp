#include "game/windows/PropItemView.h"

#include <string>

#include "game/shell/Global.h"
#include "game/windows/PopProp.h"

namespace game {

void PropItemView::BindParts() {
    platform::SceneObject& self = GetSceneObject();
    PropmsgShowBtn = self.GetComponent<platform::ui::Button>();
    platform::SceneObject* part = self.FindChild(kIcon);
    icon = part != nullptr ? part->GetComponent<platform::ui::Image>() : nullptr;
    part = self.FindChild(kNumber);
    numberTmp = part != nullptr ? part->GetComponent<platform::ui::Text>() : nullptr;
}

void PropItemView::SetData(std::shared_ptr<Ashgrove::PropData> stack) {
    BindParts();
    data = std::move(stack);
    if (data == nullptr) return;
    const auto row = Global::tables().TBProp.GetOrDefault(data->Pid());
    if (icon) icon->sprite = row != nullptr ? Global::I()->PropIcon(row->SpriteName()) : nullptr;
    if (numberTmp) numberTmp->text = std::to_string(data->Count());
    if (!PropmsgShowBtn) return;
    PropmsgShowBtn->onClick.RemoveAllListeners();
    PropmsgShowBtn->onClick.AddListener([shown = data] {
        if (PopProp* popup = PopProp::I()) popup->Show(shown);
    });
}

}  // namespace game
