// The fixture's rules for the shop and the daily windows: purchases (298) checked against the good's
// row, the price, the day's purchases and the bag's room; the day's five goods (299) and their re-roll
// for diamonds (300); one sign-in per sign-in day (288); task rewards once per finished task (305); and
// the offline reward once time has accumulated (319). Prices and rewards come from the game's shipped
// configuration tables. Currencies, new items and reward props reach the client as pushes; the grants
// the client makes on its own word (bought props, sign-in props) are kept here only.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "game/data/config/EntryText.h"
#include "game/data/config/Tables.h"
#include "game/data/constants/Configs.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/Records.h"
#include "game/data/records/ShopType.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/FixtureTables.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::UserinfoData;
using platform::Boxed;
using platform::DateTime;
using platform::TimeSpan;
using Progress = FixtureWorld::Progress;

namespace {

constexpr int32_t kDayGoods = 5;
// The day's goods are rows 1 to 5 of the daily table; a re-roll moves them on by three rows.
constexpr int32_t kRerollStep = 3;
constexpr int64_t kRerollDiamonds = 1000;
// A purchase of more than this many units at once is not a plausible request.
constexpr int32_t kMostUnits = 999;
// The sign-in day turns at 06:00; a cycle has seven positions, 0 to 6.
constexpr int32_t kSignDayHour = 6;
constexpr int32_t kLastSignIndex = 6;
constexpr int32_t kSignSweepProp = 1055;
constexpr int32_t kSignStoneProps[] = {1061, 1062};
// Offline time: at least a minute to claim, at most 12 hours counted; the break material it yields.
constexpr int64_t kOfflineMinTicks = TimeSpan::TicksPerMinute;
constexpr int64_t kOfflineMaxTicks = 12 * TimeSpan::TicksPerHour;
constexpr int32_t kBreakProp = 1042;

const cfg::Tables& Tables() {
    return FixtureTables();
}

// The currency of a price type: 1 diamonds, anything else coins.
bool IsDiamond(int32_t priceType) {
    return priceType == 1;
}

// Pays `amount` of the currency and adds its pushed change; false when the player holds less.
bool Pay(UserinfoData& player, bool diamonds, int64_t amount, Answer& answer) {
    const int64_t held = diamonds ? player.Diamond() : player.Coin();
    if (amount < 0 || held < amount) return false;
    if (amount == 0) return true;
    if (diamonds) {
        player.SetDiamond(held - amount);
        answer.pushes.push_back(
            ColumnPush(AshgroveHashProto::USERINFO_DIAMOND, Boxed::From(player.Diamond())));
    } else {
        player.SetCoin(held - amount);
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_COIN, Boxed::From(player.Coin())));
    }
    return true;
}

void Earn(UserinfoData& player, int64_t coins, int64_t diamonds, int64_t expballs, Answer& answer) {
    if (coins > 0) {
        player.SetCoin(player.Coin() + coins);
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_COIN, Boxed::From(player.Coin())));
    }
    if (diamonds > 0) {
        player.SetDiamond(player.Diamond() + diamonds);
        answer.pushes.push_back(
            ColumnPush(AshgroveHashProto::USERINFO_DIAMOND, Boxed::From(player.Diamond())));
    }
    if (expballs > 0) {
        player.SetExpball(player.Expball() + expballs);
        answer.pushes.push_back(
            ColumnPush(AshgroveHashProto::USERINFO_EXPBALL, Boxed::From(player.Expball())));
    }
}

int32_t HeldProps(const UserinfoData& player, int32_t pid) {
    std::shared_ptr<Ashgrove::PropData> stack;
    return player.props_data.TryGetValue(pid, stack) && stack ? stack->Count() : 0;
}

// Whether `pid` can be added: its stack exists or the prop bag has room for a new one.
bool PropRoom(const UserinfoData& player, int32_t pid) {
    return player.props_data.ContainsKey(pid) || player.props_data.Count() < Configs::PROP_GRID_MAX;
}

void TakeProp(UserinfoData& player, int32_t pid, int32_t count) {
    std::shared_ptr<Ashgrove::PropData> stack;
    if (!player.props_data.TryGetValue(pid, stack)) return;
    stack->SetCount(stack->Count() - count);
    if (stack->Count() <= 0) player.props_data.Remove(pid);
}

// The day's goods, drawn anew when the local date has changed since the last draw.
void EnsureDay(Progress& progress) {
    const int64_t today = DateTime::Now().Date().Ticks();
    if (progress.dayGoodsDate == today && !progress.dayGoods.empty()) return;
    progress.dayGoodsDate = today;
    progress.dayGoods.clear();
    for (int32_t id = 1; id <= kDayGoods; ++id) progress.dayGoods.push_back(id);
    progress.dayBought.assign(progress.dayGoods.size(), false);
}

Boxed GoodsList(const Progress& progress) {
    game::GoodInfoList goods;
    for (size_t i = 0; i < progress.dayGoods.size(); ++i) {
        auto good = std::make_shared<game::GoodInfo>();
        good->ID = progress.dayGoods[i];
        good->hasBuy = progress.dayBought[i];
        goods.push_back(std::move(good));
    }
    return Boxed::From(std::move(goods));
}

Answer EverydayGoods(Request& request) {
    return Changed(request, [](UserinfoData&, Progress& progress) {
        EnsureDay(progress);
        return Codes(0, {GoodsList(progress)});
    });
}

Answer RefreshEverydayGoods(Request& request) {
    return Changed(request, [](UserinfoData& player, Progress& progress) {
        EnsureDay(progress);
        Answer answer = Codes(0);
        if (!Pay(player, true, kRerollDiamonds, answer)) return Codes(-2);
        const int32_t rows = static_cast<int32_t>(Tables().TBEveryDay_Good.DataList().size());
        const auto& list = Tables().TBEveryDay_Good.DataList();
        const int32_t first = progress.dayGoods.empty() ? 0 : progress.dayGoods.front();
        int32_t start = 0;
        while (start < rows && list[static_cast<size_t>(start)]->ID() != first) ++start;
        start = rows == 0 ? 0 : (start + kRerollStep) % rows;
        progress.dayGoods.clear();
        for (int32_t i = 0; i < kDayGoods && i < rows; ++i)
            progress.dayGoods.push_back(list[static_cast<size_t>((start + i) % rows)]->ID());
        progress.dayBought.assign(progress.dayGoods.size(), false);
        answer.values.push_back(GoodsList(progress));
        return answer;
    });
}

// A prop good (exchange or prop shop): unit price times the count; the client adds the props itself.
template <class Row>
Answer BuyProps(FixtureWorld& world, UserinfoData& player, const std::shared_ptr<const Row>& row,
                int32_t count) {
    if (row == nullptr || count < 1 || count > kMostUnits) return Codes(-1);
    if (!PropRoom(player, row->PropId())) return Codes(-4);
    Answer answer = Codes(0);
    if (!Pay(player, IsDiamond(row->PriceType()), int64_t{row->Price()} * count, answer)) return Codes(-2);
    GiveProps(world, player, row->PropId(), count);
    return answer;
}

Answer BuyDaily(FixtureWorld& world, UserinfoData& player, Progress& progress, int32_t position) {
    EnsureDay(progress);
    if (position < 0 || position >= static_cast<int32_t>(progress.dayGoods.size())) return Codes(-1);
    const auto index = static_cast<size_t>(position);
    const auto good = Tables().TBEveryDay_Good.GetOrDefault(progress.dayGoods[index]);
    if (good == nullptr) return Codes(-1);
    if (progress.dayBought[index]) return Codes(-3);
    const auto& props = good->PropDatalist();
    const auto& counts = good->Count();
    if (counts.size() < props.size()) return Codes(-1);
    for (int32_t pid : props)
        if (!PropRoom(player, pid)) return Codes(-4);
    Answer answer = Codes(0);
    if (!Pay(player, IsDiamond(good->PriceType()), good->Price(), answer)) return Codes(-2);
    progress.dayBought[index] = true;
    for (size_t i = 0; i < props.size(); ++i) GiveProps(world, player, props[i], counts[i]);
    return answer;
}

// An equipment good: every cost entry must be held; the new item is pushed.
Answer BuyEquip(FixtureWorld& world, UserinfoData& player, int32_t goodId) {
    const auto good = Tables().TBEquip_Good.GetOrDefault(goodId);
    const auto equip = good != nullptr ? Tables().TBEquip.GetOrDefault(good->Eid()) : nullptr;
    if (equip == nullptr) return Codes(-1);
    if (player.equips_data_inbag.Count() >= Configs::EQUIP_GRID_MAX) return Codes(-4);
    std::vector<cfg::EntryText> costs;
    for (const std::string& entry : good->Consume()) costs.push_back(cfg::EntryText::Parse(entry));
    for (const cfg::EntryText& cost : costs) {
        const bool enough = cost.kind == 0   ? player.Coin() >= cost.count
                            : cost.kind == 1 ? player.Diamond() >= cost.count
                                             : HeldProps(player, cost.kind) >= cost.count;
        if (cost.count < 0 || !enough) return Codes(-2);
    }
    Answer answer = Codes(0);
    for (const cfg::EntryText& cost : costs) {
        if (cost.kind == 0 || cost.kind == 1) {
            Pay(player, cost.kind == 1, cost.count, answer);
        } else {
            TakeProp(player, cost.kind, cost.count);
            answer.pushes.push_back(
                Push{"OnRemoveProp", 0, {Boxed::From(cost.kind), Boxed::From(cost.count)}});
        }
    }
    auto item = std::make_shared<Ashgrove::EquipData>();
    item->SetId(world.NextRowId());
    item->SetUid(player.Uid());
    item->SetEquip_id(static_cast<int16_t>(equip->ID()));
    item->SetQuality(static_cast<int16_t>(good->Quality()));
    item->SetEquip_type(static_cast<int16_t>(equip->Type()));
    player.equips_data_inbag.Add(item->Id(), item);
    answer.pushes.push_back(
        Push{"OnAddNewEquip", 0, {Boxed::From(FixtureWorld::Copy(item)), Boxed::From(true)}});
    return answer;
}

Answer BuyGood(Request& request) {
    const int32_t type = request.call.To<uint16_t>();
    const auto goodId = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    if (type == static_cast<int32_t>(::ShopType::Equip)) {
        return Changed(request,
                       [&](UserinfoData& player, Progress&) { return BuyEquip(world, player, goodId); });
    }
    const auto count = request.call.To<int32_t>();
    return Changed(request, [&](UserinfoData& player, Progress& progress) {
        switch (static_cast<::ShopType>(type)) {
            case ::ShopType::Exchange:
                return BuyProps(world, player, Tables().TBExchange.GetOrDefault(goodId), count);
            case ::ShopType::Prop:
                return BuyProps(world, player, Tables().TBGood.GetOrDefault(goodId), count);
            case ::ShopType::EveryDay:
                return BuyDaily(world, player, progress, goodId);
            default:
                return Codes(-1);
        }
    });
}

DateTime SignDayStart(DateTime now) {
    const DateTime turn = now.Date() + TimeSpan(kSignDayHour, 0, 0);
    return now >= turn ? turn : turn - TimeSpan(1, 0, 0, 0);
}

Answer Sign(Request& request) {
    const auto doubled = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const DateTime now = DateTime::Now();
        if (doubled < 0 || doubled > 1 || player.Signin_time() >= SignDayStart(now)) return Codes(-1);
        player.SetSign_index(player.Sign_index() >= kLastSignIndex ? 0 : player.Sign_index() + 1);
        player.SetSignin_time(now);
        GiveProps(world, player, kSignSweepProp, doubled == 1 ? 800 : 400);
        for (int32_t pid : kSignStoneProps) GiveProps(world, player, pid, 5);
        Answer answer = Codes(0, {Boxed::From(player.Sign_index())});
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_SIGNIN_TIME, Boxed::From(now)));
        return answer;
    });
}

// The reward of a finished task, once: its coins and diamonds as column pushes, its props as a map.
Answer GetTaskReward(Request& request) {
    const auto tid = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, Progress&) {
        std::shared_ptr<Ashgrove::TaskData> task;
        const auto row = Tables().TBTask.GetOrDefault(tid);
        if (row == nullptr || !player.task_data.TryGetValue(tid, task) || !task || task->State() != 1)
            return Codes(-1);
        task->SetState(2);
        Answer answer = Codes(0);
        Earn(player, row->Coin(), row->Diamond(), 0, answer);
        IntMap props;
        for (const auto& entry : row->PropsDic()) {
            GiveProps(world, player, entry.Key, entry.Value);
            props.Set(entry.Key, entry.Value);
        }
        if (props.Count() != 0)
            answer.pushes.push_back(Push{"OnAddPropDic", 0, {Boxed::From(std::move(props))}});
        return answer;
    });
}

// The offline reward of the time since the last claim (at most 12 hours) at the rates of the offline
// battle level, doubled on request; refused before a minute has accumulated.
Answer OfflineReward(Request& request) {
    const bool doubled = request.call.To<bool>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, Progress&) {
        if (!player.offline_data) return Codes(-1);
        const DateTime now = DateTime::Now();
        const int64_t elapsed = std::min((now - player.offline_data->Lasttime()).Ticks(), kOfflineMaxTicks);
        const auto grade = Tables().TBGrade.GetOrDefault(player.offline_data->Battlelevel());
        if (grade == nullptr || elapsed < kOfflineMinTicks) return Codes(-1);
        const int64_t factor = doubled ? 2 : 1;
        const auto yield = [&](int32_t perHour) {
            return perHour * elapsed / TimeSpan::TicksPerHour * factor;
        };
        player.offline_data->SetLasttime(now);
        Answer answer = Codes(0);
        Earn(player, yield(grade->OfflineCoin()), yield(grade->OfflineDiamond()),
             yield(grade->OfflineExpball()), answer);
        const auto breaks = static_cast<int32_t>(yield(grade->OfflineBreak()));
        if (breaks > 0) {
            GiveProps(world, player, kBreakProp, breaks);
            IntMap props;
            props.Set(kBreakProp, breaks);
            answer.pushes.push_back(Push{"OnAddPropDic", 0, {Boxed::From(std::move(props))}});
        }
        return answer;
    });
}

}  // namespace

const Handler* ShopHandler(uint16_t number) {
    static const std::map<uint16_t, Handler> table = {
        {288, Sign},          {298, BuyGood},       {299, EverydayGoods}, {300, RefreshEverydayGoods},
        {305, GetTaskReward}, {319, OfflineReward},
    };
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace fixture
