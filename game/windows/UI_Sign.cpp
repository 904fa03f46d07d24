/*
 * Runs the daily sign-in from the button to the granted props. isSign compares the record's last
 * sign-in time with the start of the current sign-in day, and both the click check and the drawing
 * depend on it. A click leads through the dialog, with an ad first for the doubled reward, to
 * ReqSignIn and SignIn, which changes the player record only after the server's confirmation.
 */
#include "game/windows/UI_Sign.h"

#include "game/data/records/UserinfoData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "platform/engine/Console.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using platform::DateTime;
using platform::TimeSpan;

// The sign-in grants the client adds on its own once the server confirms: prop and count.
constexpr int32_t kSweepProp = 1055;
// The doubling applies to the sweep prop alone: 400 for request index 0, 800 for index 1. Each
// stone prop adds 5 either way.
constexpr int32_t kSweepSingle = 400;
constexpr int32_t kSweepDoubled = 800;
constexpr int32_t kStoneProps[] = {1061, 1062};
constexpr int32_t kStoneCount = 5;

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

}  // namespace

void UI_Sign::OnInit() {
    if (SignBtn) SignBtn->onClick.AddListener([this] { OnSignInClick(); });
}

void UI_Sign::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    RefreshUI();
}

DateTime UI_Sign::SignDayStart(DateTime now) {
    // The sign-in day turns at kDayTurnHour, not at midnight. With a turn at 04:00, for example,
    // 03:00 on the 10th belongs to the day begun on the 9th, while 04:00 exactly begins the 10th.
    const DateTime todayTurn = now.Date() + TimeSpan::FromHours(kDayTurnHour);
    return now >= todayTurn ? todayTurn : todayTurn - TimeSpan::FromDays(1);
}

bool UI_Sign::isSign() const {
    const auto& player = Global::player();
    if (player == nullptr) return false;
    return player->Signin_time() >= SignDayStart(DateTime::Now());
}

void UI_Sign::RefreshUI() {
    for (auto& mark : SignList)
        if (platform::SceneObject* object = mark.Get()) object->SetActive(false);
    const auto& player = Global::player();
    if (player == nullptr) return;
    const bool signedToday = isSign();
    // A completed cycle that is not signed today starts the next one empty.
    if (signedToday || player->Sign_index() != kLastSignIndex) {
        // Sign_index counts from zero: 2 lights marks 0, 1 and 2, and a negative value lights
        // none.
        const int32_t last = player->Sign_index();
        for (int32_t i = 0; i <= last && i < static_cast<int32_t>(SignList.size()); ++i)
            if (platform::SceneObject* object = SignList[static_cast<size_t>(i)].Get())
                object->SetActive(true);
    }
    platform::ui::Button* button = SignBtn.Get();
    if (button == nullptr || button->GetSceneObject().ChildCount() == 0) return;
    if (auto* caption = button->GetSceneObject().Child(0).GetComponent<platform::ui::Text>())
        caption->text = signedToday ? "已签到" : "一键签到";
}

void UI_Sign::OnSignInClick() {
    if (isSign()) {
        Toast("今日已经签到过了,请明日再来!");
        return;
    }
    platform::Handle<UI_Sign> self(this);
    PopMessageMananger::I()->ShowDialog(
        "是否领取双倍签到奖励?", "",
        [self] {
            AdsManager* ads = AdsManager::I();
            // Registered before the ad starts, so the callback is in place by then; declining the
            // double reward skips the ad but still signs in.
            ads->AddListener([self] {
                if (UI_Sign* window = self.Get()) window->ReqSignIn(1);
            });
            ads->PlayAd();
        },
        [self] {
            if (UI_Sign* window = self.Get()) window->ReqSignIn(0);
        },
        "确定", "取消");
}

void UI_Sign::ReqSignIn(int32_t index) {
    SignIn(index).Forget();
}

platform::Task<> UI_Sign::SignIn(int32_t index) {
    platform::Handle<UI_Sign> self(this);
    RequestPars pars{platform::Boxed::From(index)};
    auto reply = co_await Request(ProtoType::ReqSign, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    if (reply->AsInt() != 0) {
        Toast("签到失败!");
        co_return;
    }
    const int32_t signIndex = reply->AsInt();
    Toast("签到成功!");
    const auto& player = Global::player();
    if (player == nullptr) co_return;
    // The record is updated even if the window was destroyed during the wait; just the redraw
    // needs the window.
    player->SetSign_index(signIndex);
    player->AddProp(kSweepProp, index == 1 ? kSweepDoubled : kSweepSingle);
    for (int32_t prop : kStoneProps) player->AddProp(prop, kStoneCount);
    if (UI_Sign* window = self.Get()) window->RefreshUI();
}

}  // namespace game
