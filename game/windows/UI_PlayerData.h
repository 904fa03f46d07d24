#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The player-data window opened from the header: nickname, uid, the formation's battle power, the
// registration time and the two bonus expiries, drawn when opened. Main thread only.
class UI_PlayerData final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_PlayerData";
    using TextRef = platform::Handle<platform::ui::Text>;

    TextRef Tex_Nick, Tex_Uid, Tex_BattleScore, Tex_SignTime, Tex_AddExpTime, Tex_AddCoinTime;
    // Not set by the window.
    platform::Handle<platform::ui::Image> Img_UserIcon;

    // The one form of every date shown here.
    static constexpr std::string_view kDateForm = "yyyy-MM-dd HH:mm:ss";

    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    // The two bonus expiries.
    void RefreshUI();
    // The sum over the formation's occupied slots of each role's panel score at its level, each score
    // truncated before the sum.
    static int32_t PlayerBattlePower();
    static std::string DateText(const platform::DateTime& time);
};

}  // namespace game
