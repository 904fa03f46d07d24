#pragma once

#include <cstdint>
#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"

namespace game {

// The currency window: four buttons each ask for one kind of currency after a rewarded ad (request 315
// with the kind 0 to 3), a fifth asks the server to exchange diamonds for coins (one-way 320). The
// server decides and pushes what changes; the window changes nothing locally. Main thread only.
class UI_Currency final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Currency";
    using ButtonRef = platform::Handle<platform::ui::Button>;

    ButtonRef Btn_Diamond, Btn_GEM, Btn_Purple, Btn_Blue, DiamondExchangeCoinBtn;

    // Below this the exchange toast says the diamonds are short; the request goes out either way.
    static constexpr int64_t kExchangeDiamonds = 100;

    void OnInit() override;
    // The ad dialog for currency kind `type`; its confirm tests the day's limit and plays an ad.
    void GetADWithType(int32_t type);
    // Starts request 315 with [type] and returns at once.
    static void ReqGetCurrency(int32_t type);
    void OnDiamondExchangeCoinBtnClick();
};

}  // namespace game
