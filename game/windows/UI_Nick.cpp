/*
 * Takes the typed nickname, hands a non-empty one to the player record, then closes this window
 * and opens the main one.
 */
#include "game/windows/UI_Nick.h"

#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "game/windows/UI_Main.h"

namespace game {

void UI_Nick::OnInit() {
    loadMain = true;
    if (platform::ui::Button* button = confirmBtn.Get())
        button->onClick.AddListener([this] { OnConfirmClick(); });
}

void UI_Nick::OnConfirmClick() {
    const std::string text = inputNick ? inputNick->Text() : std::string();
    if (text.empty()) {
        PopMessageMananger::I()->ShowTextMsg("请输入昵称");
        return;
    }
    // Without a player record the click has no effect and the window stays open.
    if (Global::player() == nullptr) return;
    Global::player()->SyncNick(text);
    CloseUI();
    if (loadMain) {
        SrcFramework::Runtime::Component::UIComponent::OpenUI<UI_Main>(SrcFramework::UI::UILayerType::Middle);
    }
}

}  // namespace game
