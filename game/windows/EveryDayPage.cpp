/*
 * Shows the daily goods and a running countdown. OnCreate starts two coroutines, the request for
 * the list and the countdown loop. The first reply and each successful re-roll end in TakeGoods,
 * which replaces everyday_goods, builds the grid the first time and afterwards resizes and redraws
 * it. The grid calls back into OnGetItemByRowColumn_Everyday, which reads the list by index, so
 * the list has to be replaced before the grid is touched.
 */
#include "game/windows/EveryDayPage.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/windows/ClockText.h"
#include "game/windows/ShopItemViews.h"
#include "platform/engine/Console.h"
#include "platform/runtime/DateTime.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {
namespace {

constexpr double kCountdownStep = 1;

}  // namespace

void EveryDayPage::OnCreate() {
    request_ = ReqEverydayGoods();
    // A request that ended without waiting has nothing left to tie to the page; a pending one is
    // bound because it writes to this object after its wait.
    if (!request_.IsCompleted()) request_.BindTo(*this);
    if (refresh_good_btn) refresh_good_btn->onClick.AddListener([this] { OnRefreshClick(); });
    countdown_ = Countdown();
    // The loop has no end of its own, so it depends on this binding to stop with the page.
    countdown_.BindTo(*this);
}

platform::Task<> EveryDayPage::Countdown() {
    while (true) {
        ShowRefreshTime();
        co_await platform::Delay(kCountdownStep);
    }
}

void EveryDayPage::ShowRefreshTime() {
    const platform::DateTime now = platform::DateTime::Now();
    // Date drops the time of day: at 22:30 this is 00:00 tomorrow, leaving 1:30. Using the single
    // reading of now for both values keeps the difference above zero.
    const platform::DateTime midnight = now.Date() + platform::TimeSpan::FromDays(1);
    if (refresh_time_tmp) refresh_time_tmp->text = "刷新时间:" + ClockText(midnight - now);
}

platform::Task<> EveryDayPage::ReqEverydayGoods() {
    RequestPars pars;
    auto reply = co_await Request(ProtoType::GetEverydayGoods, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    if (reply->AsInt() != 0) {
        platform::Console::LogError("未知错误");
        co_return;
    }
    TakeGoods(reply->To<GoodInfoList>());
}

void EveryDayPage::OnRefreshClick() {
    const auto& player = Global::player();
    if (player == nullptr) return;
    if (player->Diamond() < kRefreshDiamonds) {
        PopMessageMananger::I()->ShowTextMsg("钻石不足");
        return;
    }
    auto task = RefreshGoods();
    if (!task.IsCompleted()) task.BindTo(*this);
    task.Forget();
}

platform::Task<> EveryDayPage::RefreshGoods() {
    RequestPars pars;
    auto reply = co_await Request(ProtoType::RefreshEverydayGoods, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    // A refusal leaves the list and the grid as they were, without a message.
    if (reply->AsInt() != 0) co_return;
    PopMessageMananger::I()->ShowTextMsg("刷新成功");
    TakeGoods(reply->To<GoodInfoList>());
}

void EveryDayPage::TakeGoods(GoodInfoList goods) {
    everyday_goods.assign(goods.begin(), goods.end());
    platform::ui::ScrollGrid* grid = everyday_grid_view.Get();
    // Returning before isInit is set leaves the grid's one-time Init to a later reply if no grid
    // exists yet.
    if (grid == nullptr) return;
    // A shorter list draws fewer cells; a longer one shows its first five.
    const auto cells = static_cast<int32_t>(std::min<size_t>(everyday_goods.size(), kShownGoods));
    if (!isInit) {
        isInit = true;
        grid->Init(cells, [this](platform::ui::ScrollGrid& view, int32_t index, int32_t row, int32_t column) {
            return OnGetItemByRowColumn_Everyday(view, index, row, column);
        });
        return;
    }
    grid->SetItemCount(cells, false);
    // Needed even when the count stays the same: five goods replaced by five others would
    // otherwise leave the old cells on screen.
    grid->RefreshShownItems();
}

platform::SceneObject* EveryDayPage::OnGetItemByRowColumn_Everyday(platform::ui::ScrollGrid& view,
                                                                   int32_t index, int32_t, int32_t) {
    if (index < 0 || static_cast<size_t>(index) >= everyday_goods.size()) return nullptr;
    const auto& good = everyday_goods[static_cast<size_t>(index)];
    const auto row = good != nullptr ? Global::tables().TBEveryDay_Good.GetOrDefault(good->ID) : nullptr;
    if (row == nullptr) {
        platform::Console::LogError(
            fmt::format("每日商品{0}不在每日商品表中", good != nullptr ? fmt::to_string(good->ID) : "null"));
        return nullptr;
    }
    // The cell is requested only after the good and its row are known to exist, so a failed lookup
    // takes none from the grid.
    platform::SceneObject& item = view.NewItem("Item");
    if (auto* cell = item.GetComponent<EverydayItemView>()) cell->SetData(*row, good->hasBuy, index);
    return &item;
}

std::optional<int32_t> EveryDayPage::GoodIdAt(int32_t position) const {
    if (position < 0 || static_cast<size_t>(position) >= everyday_goods.size()) return std::nullopt;
    const auto& good = everyday_goods[static_cast<size_t>(position)];
    // A null entry gives the same result as a position outside the list, leaving callers one case
    // to handle.
    if (good == nullptr) return std::nullopt;
    return good->ID;
}

}  // namespace game
