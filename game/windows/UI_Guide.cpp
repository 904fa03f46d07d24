/*
 * Ties each tab's toggle to the page at the same child position, once, when the window is created.
 */
#include "game/windows/UI_Guide.h"

#include "platform/ui/Toggle.h"

namespace game {

void UI_Guide::OnInit() {
    UIBase::OnInit();
    if (!TabsOri || !ContentsOri) return;
    const auto& tabs = TabsOri->Children();
    for (size_t i = 0; i < tabs.size(); ++i) {
        auto* toggle = tabs[i]->GetComponent<platform::ui::Toggle>();
        // The skipped child still uses up its index, so later tabs keep their own pages.
        if (toggle == nullptr) continue;
        toggle->onValueChanged.AddListener([pages = ContentsOri, i](bool isOn) {
            platform::SceneObject* parent = pages.Get();
            if (parent != nullptr && i < parent->ChildCount()) parent->Child(i).SetActive(isOn);
        });
    }
}

}  // namespace game
