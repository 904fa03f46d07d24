/*
 * Draws the hourly yields of the player's offline battle level and claims what has gathered. Both
 * buttons end in the same request and differ only in its flag: the plain one sends it at once, the
 * other from a listener registered before the ad starts. The yields are drawn on init and on open,
 * the elapsed time on each frame. Both read the player's offline record, and a successful claim
 * moves the last-claim time there, which restarts the counter.
 */
#include "game/windows/UI_Offline.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/windows/ClockText.h"
#include "platform/engine/Console.h"
#include "platform/runtime/DateTime.h"

namespace game {
namespace {

void SetText(const UI_Offline::TextRef& label, std::string text) {
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}

std::string Rate(int32_t perHour) {
    return fmt::format("生产速度:{0}/h", perHour);
}

}  // namespace

void UI_Offline::OnInit() {
    RefreshUI();
    if (Receive_button) Receive_button->onClick.AddListener([this] { ReqGetOfflineReward(false); });
    // The ad listener may run after the window is gone, so it holds a handle and looks the window
    // up again.
    platform::Handle<UI_Offline> self(this);
    if (Ads_Receive_button) {
        Ads_Receive_button->onClick.AddListener([self] {
            AdsManager* ads = AdsManager::I();
            ads->AddListener([self] {
                if (UI_Offline* window = self.Get()) window->ReqGetOfflineReward(true);
            });
            ads->PlayAd();
        });
    }
}

void UI_Offline::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    RefreshUI();
}

void UI_Offline::RefreshUI() {
    const auto& player = Global::player();
    if (player == nullptr || player->offline_data == nullptr) return;
    const int32_t level = player->offline_data->Battlelevel();
    SetText(Battle_Level_Text, fmt::format("等级:{0}", level));
    const auto grade = Global::tables().TBGrade.GetOrDefault(level);
    if (grade == nullptr) {
        // The level above is already drawn; the four speed labels keep their earlier text.
        if (!missingGradeLogged_)
            platform::Console::LogError(fmt::format("离线关卡等级{0}没有等级配置", level));
        missingGradeLogged_ = true;
        return;
    }
    SetText(CoinProductSpeed_Text, Rate(grade->OfflineCoin()));
    SetText(DiamondSpeed_Text, Rate(grade->OfflineDiamond()));
    SetText(ExpballProductSpeed_Text, Rate(grade->OfflineExpball()));
    SetText(BreakProductSpeed_Text, Rate(grade->OfflineBreak()));
}

void UI_Offline::RefreshAccumulatedTime() {
    const auto& player = Global::player();
    if (player == nullptr || player->offline_data == nullptr) return;
    const platform::TimeSpan cap = platform::TimeSpan::FromHours(kMaxHours);
    platform::TimeSpan elapsed = platform::DateTime::Now() - player->offline_data->Lasttime();
    // An absence of 15 hours shows as 12.
    if (elapsed > cap) elapsed = cap;
    SetText(AccumulateTime_text, "已累计:" + ClockText(elapsed));
}

void UI_Offline::ReqGetOfflineReward(bool isDouble) {
    GetOfflineReward(isDouble).Forget();
}

platform::Task<> UI_Offline::GetOfflineReward(bool isDouble) {
    RequestPars pars{platform::Boxed::From(isDouble)};
    auto reply = co_await Request(ProtoType::ReqGetOfflineReward, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    // A non-zero code leaves the last-claim time alone, so the counter runs on from the old claim.
    if (reply->AsInt() != 0) co_return;
    PopMessageMananger::I()->ShowTextMsg("奖励领取成功!");
    const auto& player = Global::player();
    // The claim's time on this copy only: the server keeps its own.
    if (player != nullptr && player->offline_data != nullptr)
        player->offline_data->SetLasttime(platform::DateTime::Now());
}

}  // namespace game
