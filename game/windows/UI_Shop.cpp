/*
 * Keeps the shop's coin and diamond labels in step with the player record and forwards daily-goods
 * lookups to the daily page. Opening the window and either currency event end in RefreshUI, which
 * reads the record anew, so the event's arguments go unused.
 */
#include "game/windows/UI_Shop.h"

#include "game/data/constants/IntExtension.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/EventComponent.h"
#include "game/shell/Global.h"
#include "game/shell/UIComponent.h"
#include "game/windows/UI_Currency.h"

namespace game {

using SrcFramework::Runtime::Component::EventComponent;
using SrcFramework::Runtime::Component::UIComponent;

void UI_Shop::OnInit() {
    // The registrations outlive a destroyed window: the handler checks that it still exists.
    platform::Handle<UI_Shop> self(this);
    for (const char* event : {"USERINFO_COIN", "USERINFO_DIAMOND"}) {
        EventComponent::Register(event, [self](const EventComponent::Args&) {
            if (UI_Shop* window = self.Get()) window->RefreshUI();
        });
    }
    for (const ButtonRef* button : {&CoinAddBtn, &DiamondAddBtn})
        if (platform::ui::Button* widget = button->Get())
            widget->onClick.AddListener([this] { OnCurClick(); });
}

void UI_Shop::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    if (default_toggle) default_toggle->SetIsOn(true);
    RefreshUI();
}

void UI_Shop::RefreshUI() {
    const auto& player = Global::player();
    // Without a player record the labels keep their text; a later open or event fills them.
    if (player == nullptr) return;
    if (CoinTmp) CoinTmp->text = IntExtension::ToCurrency(player->Coin());
    if (DiamondTmp) DiamondTmp->text = IntExtension::ToCurrency(player->Diamond());
}

void UI_Shop::OnCurClick() {
    UIComponent::OpenUI<UI_Currency>(SrcFramework::UI::UILayerType::Middle);
}

std::optional<int32_t> UI_Shop::DailyGoodId(int32_t position) const {
    // A missing page gives an empty result, so callers must handle no id as well as a valid one.
    const EveryDayPage* page = everydayPage.Get();
    return page != nullptr ? page->GoodIdAt(position) : std::nullopt;
}

}  // namespace game
