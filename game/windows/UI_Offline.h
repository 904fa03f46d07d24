#pragma once

#include <memory>
#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The offline reward: what the offline battle level yields per hour (its grade row) and the time since
// the last claim, capped at 12 hours and redrawn every frame while the window is active; a claim once
// or doubled after a rewarded ad (request 319). The server computes the amounts and pushes them.
// Every clock read goes through platform::Clock. Main thread only.
class UI_Offline final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Offline";
    using TextRef = platform::Handle<platform::ui::Text>;
    using ButtonRef = platform::Handle<platform::ui::Button>;

    TextRef AccumulateTime_text, Battle_Level_Text, CoinProductSpeed_Text, DiamondSpeed_Text,
        ExpballProductSpeed_Text, BreakProductSpeed_Text;
    ButtonRef Receive_button, Ads_Receive_button;

    // The most offline time that counts.
    static constexpr int32_t kMaxHours = 12;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshUI();
    // Starts request 319 with [isDouble] and returns at once.
    void ReqGetOfflineReward(bool isDouble);
    // Shows the time since the last claim.
    void RefreshAccumulatedTime();

protected:
    void OnFrame() override { RefreshAccumulatedTime(); }

private:
    platform::Task<> GetOfflineReward(bool isDouble);
    // A level without a grade row is logged once per window.
    bool missingGradeLogged_ = false;
};

}  // namespace game
