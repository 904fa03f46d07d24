/*
 * Runs a shop purchase as a detached coroutine that sends the shop kind, good and count, waits for
 * the server's result code and turns it into a toast. Only code 0 leads to a change of the
 * player's local record, and the wait ends without a toast when no reply comes. A separate lookup
 * picks the balance that belongs to a shop kind.
 */
#include "game/shell/ShopManager.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/LobbyHooks.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/Console.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

namespace {

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

// The row id a bought good is granted under: a daily good's id from its position in the shop window's
// daily list.
std::optional<int32_t> GrantedGood(ShopType type, int32_t good_id) {
    // Outside the daily shop the id passes through unchanged. A daily position can only be
    // resolved through the UI_Shop panel, so a panel that does not offer IDailyGoods gives nullopt
    // and the caller grants nothing.
    if (type != ShopType::EveryDay) return good_id;
    const auto* goods = dynamic_cast<const IDailyGoods*>(UIComponent::GetPanel("UI_Shop"));
    return goods != nullptr ? goods->DailyGoodId(good_id) : std::nullopt;
}

platform::Task<> Buy(ShopType type, int32_t good_id, int32_t count) {
    RequestPars pars{platform::Boxed::From(static_cast<uint16_t>(type)), platform::Boxed::From(good_id),
                     platform::Boxed::From(count)};
    std::optional<Net::Share::RPCModel> reply = co_await Request(ProtoType::BuyGood, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    switch (reply->AsInt()) {
        case 0: {
            Toast("购买成功");
            const std::optional<int32_t> id = GrantedGood(type, good_id);
            if (!id) {
                platform::Console::LogError(
                    fmt::format("每日商品位置 {0} 不在商店列表中, 未能发放", good_id));
                co_return;
            }
            // The player is read here, after the wait, because the record current when the request
            // was sent may be gone by now; with nobody signed in the local grant is skipped.
            if (const auto& player = Global::player()) player->AddByShopType(type, *id, count, {});
            co_return;
        }
        case -1:
            co_return Toast("您要购买的商品不存在,购买失败!");
        case -2:
            co_return Toast("资源不足，购买失败!");
        case -3:
            co_return Toast("此商品今日已购买过，购买失败!");
        case -4:
            co_return Toast("背包已满请先清理背包!");
        default:
            platform::Console::LogError("出现未知错误");
    }
}

}  // namespace

void ShopManager::ReqBuy(ShopType type, int32_t good_id, int32_t count) {
    Buy(type, good_id, count).Forget();
}

int64_t ShopManager::GetCByType(int32_t type) const {
    const auto& player = Global::player();
    if (!player) return 0;
    // The parameter is a plain number, so values outside the enum can arrive and fall to the
    // default. A result of 0 can therefore mean an empty balance, an unknown kind or no player.
    switch (type) {
        case static_cast<int32_t>(ShopType::EveryDay):
            return player->Diamond();
        case static_cast<int32_t>(ShopType::Exchange):
        case static_cast<int32_t>(ShopType::Prop):
        case static_cast<int32_t>(ShopType::Equip):
            return player->Coin();
        default:
            return 0;
    }
}

}  // namespace game
