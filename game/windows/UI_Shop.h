#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "game/shell/LobbyHooks.h"
#include "game/shell/UIBase.h"
#include "game/windows/EquipPage.h"
#include "game/windows/EveryDayPage.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace game {

// The shop: the player's coins and diamonds, following their pushed changes, and four pages switched
// by the template's toggles (daily, equipment, exchange and prop goods); every opening switches the
// default page's toggle on. The shop manager reads the daily list through IDailyGoods to grant a
// daily good by its position. Main thread only.
class UI_Shop final : public SrcFramework::UI::UIBase, public IDailyGoods {
public:
    static constexpr std::string_view kFullTypeName = "UI_Shop";
    using TextRef = platform::Handle<platform::ui::Text>;
    using ButtonRef = platform::Handle<platform::ui::Button>;

    TextRef CoinTmp, DiamondTmp;
    ButtonRef CoinAddBtn, DiamondAddBtn;
    platform::Handle<platform::ui::Toggle> default_toggle;
    platform::Handle<EveryDayPage> everydayPage;
    platform::Handle<EquipPage> equipPage;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    // The header from the player record.
    void RefreshUI();
    // Opens the currency window.
    void OnCurClick();

    std::optional<int32_t> DailyGoodId(int32_t position) const override;
};

}  // namespace game
