/*
 * Shows the player's coin and diamond totals and redraws both whenever either changes. The event
 * handlers and the creation step share one redraw, which reads the current totals from the player
 * record and ignores the event arguments.
 */
#include "game/windows/UI_Forge.h"

#include <string>

#include "game/shell/EventComponent.h"
#include "game/shell/Global.h"

namespace game {

using SrcFramework::Runtime::Component::EventComponent;

void UI_Forge::OnInit() {
    UIBase::OnInit();
    // The registrations outlive a destroyed window: the handler checks that it still exists.
    platform::Handle<UI_Forge> self(this);
    for (const char* event : {"USERINFO_COIN", "USERINFO_DIAMOND"}) {
        EventComponent::Register(event, [self](const EventComponent::Args&) {
            if (UI_Forge* window = self.Get()) window->RefreshUI();
        });
    }
    RefreshUI();
}

void UI_Forge::RefreshUI() {
    const auto& player = Global::player();
    // Without a player record the labels keep their last text.
    if (player == nullptr) return;
    if (platform::ui::Text* coin = coin_tmp.Get()) coin->text = std::to_string(player->Coin());
    if (platform::ui::Text* diamond = diamond_tmp.Get()) diamond->text = std::to_string(player->Diamond());
}

}  // namespace game
