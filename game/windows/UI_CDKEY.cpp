/*
 * Sends the typed gift code to the server and books the answer into the local player record. The
 * reply is read in order: first a number, then, for number 1 only, a JSON text. Both ways of
 * success end in AddGranted, which books one prop at a time.
 */
#include "game/windows/UI_CDKEY.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/windows/GiftCodeProps.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

const std::string kExchanged = "兑换成功";

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

}  // namespace

void UI_CDKEY::OnInit() {
    UIBase::OnInit();
    if (Exchange_Button) Exchange_Button->onClick.AddListener([this] { ReqGiftsInfo().Forget(); });
}

platform::Task<> UI_CDKEY::ReqGiftsInfo() {
    // Copied before the request is awaited, so the gift lookup afterwards uses the code that was
    // sent, even if the field is edited meanwhile.
    const std::string code = cdk_inputfield ? cdk_inputfield->Text() : std::string();
    if (code.empty()) {
        Toast("请输入兑换码");
        co_return;
    }
    RequestPars pars{platform::Boxed::From(code)};
    auto reply = co_await Request(ProtoType::ExchangeCDK, std::move(pars));
    // An empty reply counts as a timeout: it is logged and no prop is added.
    if (!reply) {
        platform::Console::Log("超时");
        co_return;
    }
    switch (reply->AsInt()) {
        case 0:
            Toast(kExchanged);
            AddLocalGift(code);
            break;
        case 1: {
            Toast(kExchanged);
            const std::string json = reply->AsString();
            AddRepliedGift(json);
            break;
        }
        case -1:
            Toast("此兑换码无效");
            break;
        case -2:
            Toast("此兑换码已被使用");
            break;
        default:
            platform::Console::Log("未知错误");
            break;
    }
}

void UI_CDKEY::AddLocalGift(const std::string& code) {
    for (const auto& row : Global::tables().TBGift.DataList()) {
        // Null rows are passed over. The return after the first match keeps a code carried by two
        // rows from being granted twice.
        if (row == nullptr || row->Code() != code) continue;
        for (const auto& entry : row->PropsDic()) AddGranted(entry.Key, entry.Value);
        return;
    }
    platform::Console::LogWarning(fmt::format(
        "The server accepted gift code \"{0}\", which no gift row carries; nothing is added", code));
}

void UI_CDKEY::AddRepliedGift(const std::string& json) {
    for (const auto& [pid, count] : GiftCodeProps::Parse(json)) AddGranted(pid, count);
}

void UI_CDKEY::AddGranted(int32_t pid, int32_t count) {
    const auto& player = Global::player();
    if (player == nullptr) return;
    // Tested for each prop, so one unknown id is left out while the rest of the gift is still
    // added.
    if (Global::tables().TBProp.GetOrDefault(pid) == nullptr) {
        platform::Console::LogWarning(
            fmt::format("The gift names prop {0}, which the prop table lacks", pid));
        return;
    }
    player->AddProp(pid, count);
}

}  // namespace game
