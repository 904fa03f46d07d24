#pragma once

#include <string_view>

#include "game/shell/UIBase.h"
#include "game/windows/ForgePage.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace game {

// The forge window: the player's coins and diamonds, redrawn on their pushed changes, above the forge
// page that does the work. Opened from the lobby on the Middle layer. Main thread only.
class UI_Forge final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Forge";

    platform::Handle<platform::ui::Text> coin_tmp, diamond_tmp;
    // Not read by the window.
    platform::Handle<ForgePage> _forgePage;

    void OnInit() override;
    // The coins and diamonds as plain decimal integers.
    void RefreshUI();
};

}  // namespace game
