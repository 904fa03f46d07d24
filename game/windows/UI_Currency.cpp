/*
 * Leads from a button through a dialog and an ad to a request. A kind button shows the day's
 * count; the confirm tests it, hooks a listener to the ad manager and plays the ad, and the
 * listener sends the kind. The reply only chooses a toast. The kind is captured by value at each
 * step, so the steps after the click do not need the window. The diamond exchange takes none of
 * this path.
 */
#include "game/windows/UI_Currency.h"

#include <fmt/format.h>

#include "game/data/constants/Configs.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

// The texts of the replies.
const std::string kGranted = "领取成功";
// The server's own limit; its text stays as the game gives it.
const std::string kServerLimit = "每天最多观看7次, 今日已达上限";
const std::string kFailed = "领取失败";
constexpr std::string_view kTimeout = "超时";

// A free coroutine that holds only the number, so the reply can arrive after the window is gone.
platform::Task<> GetCurrency(int32_t type) {
    RequestPars pars{platform::Boxed::From(type)};
    auto reply = co_await Request(ProtoType::GetCurrency, std::move(pars));
    if (!reply) {
        platform::Console::LogError(kTimeout);
        co_return;
    }
    const int32_t code = reply->AsInt();
    if (code == 0) {
        PopMessageMananger::I()->ShowTextMsg(kGranted);
    } else if (code == -1) {
        PopMessageMananger::I()->ShowTextMsg(kServerLimit);
    } else {
        PopMessageMananger::I()->ShowTextMsg(kFailed);
    }
}

}  // namespace

void UI_Currency::OnInit() {
    // The position in this array is the number sent to the server: Btn_Diamond sends 0 and
    // Btn_Purple sends 2. Reordering it would make the buttons ask for other kinds.
    const ButtonRef* kinds[] = {&Btn_Diamond, &Btn_GEM, &Btn_Purple, &Btn_Blue};
    for (int32_t type = 0; type < 4; ++type) {
        if (platform::ui::Button* button = kinds[type]->Get())
            button->onClick.AddListener([this, type] { GetADWithType(type); });
    }
    if (platform::ui::Button* exchange = DiamondExchangeCoinBtn.Get())
        exchange->onClick.AddListener([this] { OnDiamondExchangeCoinBtnClick(); });
}

void UI_Currency::GetADWithType(int32_t type) {
    const auto& player = Global::player();
    if (player == nullptr) return;
    const std::string message =
        fmt::format("需要观看一段完整广告, 是否开始?(每日最多观看{0}次,今日已看{1}次)", Configs::AD_NUM,
                    player->Ad_num());
    PopMessageMananger::I()->ShowDialog(message, "广告提示", [type] {
        // Fetched again, because the record can change or vanish while the dialog is open.
        const auto& current = Global::player();
        if (current == nullptr) return;
        // A count equal to the limit is already refused, so the last ad allowed starts at AD_NUM -
        // 1.
        if (current->Ad_num() >= Configs::AD_NUM) {
            // The client's own refusal names the limit it tests.
            PopMessageMananger::I()->ShowTextMsg(
                fmt::format("每天最多观看{0}次, 今日已达上限!", Configs::AD_NUM));
            return;
        }
        AdsManager* ads = AdsManager::I();
        // Added before the ad starts, so that no call from the ad manager can come too early for
        // it.
        ads->AddListener([type] { ReqGetCurrency(type); });
        ads->PlayAd();
    });
}

void UI_Currency::ReqGetCurrency(int32_t type) {
    GetCurrency(type).Forget();
}

void UI_Currency::OnDiamondExchangeCoinBtnClick() {
    const auto& player = Global::player();
    if (player == nullptr) return;
    // Shown before the server acts: it says only what this copy of the record allows.
    PopMessageMananger::I()->ShowTextMsg(player->Diamond() < kExchangeDiamonds ? "钻石不足100!"
                                                                               : "兑换成功!");
    // With 99 diamonds the toast reports a shortage and with 100 a success, yet the same request
    // follows both.
    SendOneWay(ProtoType::ReqDiamondExchangeCoin, {});
}

}  // namespace game
