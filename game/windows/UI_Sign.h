#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/GameStateHooks.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/DateTime.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"

namespace game {

// The daily sign-in: one sign-in per sign-in day (the day turns at 06:00 local time), single or doubled
// after a rewarded ad (request 288). The marks show the server's cycle position; the caption says
// whether today is signed. Redrawn on every opening, after a sign-in and on pushed sign-in changes.
// Every clock read goes through platform::Clock. Main thread only.
class UI_Sign final : public SrcFramework::UI::UIBase, public IRefreshUI {
public:
    static constexpr std::string_view kFullTypeName = "UI_Sign";

    // The day marks of the cycle, position 0 first.
    std::vector<platform::Handle<platform::SceneObject>> SignList;
    // Its first child carries the caption label.
    platform::Handle<platform::ui::Button> SignBtn;

    // The cycle position after which a new cycle starts.
    static constexpr int32_t kLastSignIndex = 6;
    // The hour at which the sign-in day turns.
    static constexpr int32_t kDayTurnHour = 6;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshUI() override;
    // Whether the player signed in during the current sign-in day.
    bool isSign() const;
    void OnSignInClick();
    // Starts request 288 with [index] (1 doubled, 0 single) and returns at once.
    void ReqSignIn(int32_t index);

    // The start of the sign-in day that holds `now`.
    static platform::DateTime SignDayStart(platform::DateTime now);

private:
    platform::Task<> SignIn(int32_t index);
};

}  // namespace game
