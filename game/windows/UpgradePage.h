#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/config/Tables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class UI_RoleInfo;

// The level page of the role window: the experience balls the next level and the next five levels of
// the shown role need ("12.3k"), or "Max" from level 100. Redrawn each time the page becomes visible.
// Its buttons and coin labels carry nothing: levelling up is the role window's. Main thread only.
class UpgradePage final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "UpgradePage";
    static constexpr int32_t kMaxLevel = 100;
    static constexpr int32_t kFiveLevels = 5;

    platform::Handle<platform::ui::Text> need_CoinTmp, need_ExpTmp, need5_CoinTmp, need5_ExpTmp;
    platform::Handle<platform::ui::Button> upgradeBtn, upgrade5Btn;

    // The role window; null when it was never opened.
    static UI_RoleInfo* panel();
    void RefreshUI();

    // The experience balls of `count` levels from `level` on: the grade rows of level to level + count
    // - 1; a missing row adds nothing and sets `missing`.
    static int64_t NeedExp(const cfg::TBGrade& grades, int32_t level, int32_t count, bool& missing);
    // "{0:N1}k" of the experience balls in thousands, in single precision.
    static std::string InThousands(int64_t exp);

protected:
    void OnEnable() override { RefreshUI(); }

private:
    bool missingLogged_ = false;
};

}  // namespace game
