/*
 * Works out and shows how much experience the shown role needs for one level and for five.
 * RefreshUI takes the role from the role window, sums the grade table twice through NeedExp and
 * formats both sums with InThousands. The page stores no role of its own, so each redraw follows
 * whatever the window shows at that moment.
 */
#include "game/windows/UpgradePage.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/UIComponent.h"
#include "game/windows/UI_RoleInfo.h"
#include "platform/engine/Console.h"
#include "platform/runtime/NumberText.h"

namespace game {

UI_RoleInfo* UpgradePage::panel() {
    return SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_RoleInfo>();
}

// `missing` is set but never reset here, so the caller must start it at false and can share one
// flag between several calls. From level 10, a count of 5 adds rows 10 to 14.
int64_t UpgradePage::NeedExp(const cfg::TBGrade& grades, int32_t level, int32_t count, bool& missing) {
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto row = grades.GetOrDefault(level + i);
        if (row == nullptr)
            missing = true;
        else
            sum += row->RoleNeedExp();
    }
    return sum;
}

// 2340 becomes 2.34 and is shown as "2.3k".
std::string UpgradePage::InThousands(int64_t exp) {
    return platform::FormatNumber(static_cast<float>(exp) / 1000.0f, "N1") + "k";
}

void UpgradePage::RefreshUI() {
    UI_RoleInfo* window = panel();
    // With no window or no role record the labels keep their former text.
    const auto role = window != nullptr ? window->RoleRecord() : nullptr;
    if (role == nullptr) return;
    const int32_t level = role->Level();
    if (level >= kMaxLevel) {
        for (const auto& label : {need_ExpTmp, need5_ExpTmp})
            if (platform::ui::Text* text = label.Get()) text->text = "Max";
        return;
    }
    const auto& grades = Global::tables().TBGrade;
    bool missing = false;
    const int64_t one = NeedExp(grades, level, 1, missing);
    const int64_t five = NeedExp(grades, level, kFiveLevels, missing);
    // The page redraws whenever it is enabled; the member flag keeps the warning to one per page
    // object.
    if (missing && !missingLogged_) {
        // The table is expected to reach level 99 + 4; without a row its level counts nothing.
        platform::Console::LogWarning(
            fmt::format("No grade row for some of levels {0} to {1}", level, level + kFiveLevels - 1));
        missingLogged_ = true;
    }
    if (need_ExpTmp) need_ExpTmp->text = InThousands(one);
    if (need5_ExpTmp) need5_ExpTmp->text = InThousands(five);
    if (platform::ui::Button* button = upgradeBtn.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([] {});
    }
    if (platform::ui::Button* button = upgrade5Btn.Get()) button->onClick.RemoveAllListeners();
}

}  // namespace game
