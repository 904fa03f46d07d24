// The fixture's rules for the boss sweep (321) and gift codes (307). Each request is tested against the
// player's record and the server's copy of the tables first; the sweep's currency reaches the client
// as column pushes and its props as a prop-map push, as the game server sends them. A gift code's props
// are added by the client itself, so the server only records them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/config/EntryText.h"
#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/FixtureTables.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::UserinfoData;
using platform::Boxed;

namespace {

constexpr int32_t kSweepTicket = 1055;
constexpr int32_t kBossOrdinalBase = 2999;
// The sweep's answers: -1 short of tickets or materials (the client's "材料不足!"), -2 an impossible
// request (unknown boss, no sweep), -3 a boss not beaten yet.
constexpr int32_t kShort = -1;
constexpr int32_t kImpossible = -2;
constexpr int32_t kNotBeaten = -3;

// Gift codes only the server knows: answered 1 with the props as "id-count" texts.
const std::map<std::string, std::vector<std::string>>& ServerGifts() {
    static const std::map<std::string, std::vector<std::string>> gifts = {
        {"FIXTURE-PROPS", {"1055-100", "1061-2"}},
    };
    return gifts;
}

int32_t HeldProps(const UserinfoData& player, int32_t pid) {
    std::shared_ptr<Ashgrove::PropData> stack;
    return player.props_data.TryGetValue(pid, stack) && stack ? stack->Count() : 0;
}

Push ColumnPush(AshgroveHashProto column, int64_t value) {
    return Push{"OnUserInfoChange", 0, {Boxed::From(column), Boxed::From(value)}};
}

// n sweeps of a beaten boss: NeedSweepNum tickets and one entry material each; grants n times the
// boss's rewards.
Answer Sweep(Request& request) {
    const int32_t bossId = request.call.To<int32_t>();
    const int32_t n = request.call.To<int32_t>();
    const auto boss = FixtureTables().TBBoos.GetOrDefault(bossId);
    if (!boss || n < 1) return Codes(kImpossible);
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, FixtureWorld::Progress&) {
        if (!player.level_data || player.level_data->Boos_id() < bossId - kBossOrdinalBase) {
            return Codes(kNotBeaten);
        }
        const int64_t tickets = int64_t{boss->NeedSweepNum()} * n;
        if (HeldProps(player, kSweepTicket) < tickets || HeldProps(player, boss->ReqMatID()) < n ||
            tickets > INT32_MAX) {
            return Codes(kShort);
        }
        TakeProps(player, kSweepTicket, static_cast<int32_t>(tickets));
        TakeProps(player, boss->ReqMatID(), n);
        IntMap props;
        int64_t coins = 0, diamonds = 0, expballs = 0;
        for (const std::string& entry : boss->RewardList()) {
            const cfg::EntryText reward = cfg::EntryText::Parse(entry);
            const int64_t amount = int64_t{reward.count} * n;
            if (reward.kind == 0)
                coins += amount;
            else if (reward.kind == 1)
                diamonds += amount;
            else if (reward.kind == 2)
                expballs += amount;
            else if (amount <= INT32_MAX)
                props.Set(reward.kind, props.GetValueOrDefault(reward.kind) + static_cast<int32_t>(amount));
        }
        player.SetCoin(player.Coin() + coins);
        player.SetDiamond(player.Diamond() + diamonds);
        player.SetExpball(player.Expball() + expballs);
        Answer answer = Codes(0, {Boxed::From(props)});
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_COIN, player.Coin()));
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_DIAMOND, player.Diamond()));
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_EXPBALL, player.Expball()));
        // The client adds the props of the push; the world holds them already.
        for (const auto& pair : props) GiveProps(world, player, pair.Key, pair.Value);
        answer.pushes.push_back(Push{"OnAddPropDic", 0, {Boxed::From(props)}});
        return answer;
    });
}

// A code of the shipped gift table answers 0 (the client adds its row's props), a server-only code 1
// with its props; a code used before by the player -2, any other -1.
Answer ExchangeCdk(Request& request) {
    const std::string code = request.call.To<std::string>();
    std::shared_ptr<const cfg::Gift> row;
    for (const auto& gift : FixtureTables().TBGift.DataList())
        if (gift && gift->Code() == code) {
            row = gift;
            break;
        }
    const auto server = ServerGifts().find(code);
    if (!row && server == ServerGifts().end()) return Codes(-1);
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, FixtureWorld::Progress& progress) {
        if (!progress.usedGiftCodes.insert(code).second) return Codes(-2);
        if (row) {
            for (const auto& pair : row->PropsDic()) GiveProps(world, player, pair.Key, pair.Value);
            return Codes(0);
        }
        nlohmann::json elements = nlohmann::json::array();
        for (const std::string& element : server->second) {
            elements.push_back(element);
            const size_t dash = element.find('-');
            GiveProps(world, player, std::stoi(element.substr(0, dash)), std::stoi(element.substr(dash + 1)));
        }
        return Codes(1, {Boxed::From(nlohmann::json{{"propDic", elements}}.dump())});
    });
}

}  // namespace

const Handler* BossHandler(uint16_t number) {
    static const Handler sweep = Sweep, cdk = ExchangeCdk;
    switch (number) {
        case 321:
            return &sweep;
        case 307:
            return &cdk;
        default:
            return nullptr;
    }
}

}  // namespace fixture
