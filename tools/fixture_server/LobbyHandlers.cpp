// The fixture's rules for the lobby's requests: the career choice (309), draws (310), currency after an
// ad (315) and the diamond exchange (320). Each request is tested against the player's record first;
// what changes reaches the client as pushes, as the game server sends them.

#include <cstdint>
#include <map>
#include <memory>

#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::RoleData;
using Ashgrove::UserinfoData;
using platform::Boxed;

std::shared_ptr<RoleData> NewRole(FixtureWorld& world, UserinfoData& player, int32_t rid) {
    auto role = std::make_shared<RoleData>();
    role->SetId(world.NextRowId());
    role->SetUid(player.Uid());
    role->SetRid(static_cast<int16_t>(rid));
    role->SetLevel(1);
    role->SetRank(1);
    role->SetSkills("[1,1,1]");
    player.roles_data.Add(rid, role);
    player.equips_data_role_wear.Set(rid, UserinfoData::WornItems(UserinfoData::kWornSlots));
    return role;
}

namespace {

// Role ids are the ids of the roles' fragment props.
constexpr int32_t kFirstRoleId = 1000;
constexpr int32_t kLastRoleId = 1031;
constexpr int64_t kDrawDiamonds = 1000;
// Every tenth draw brings a role the player does not hold yet, the others one resolve material.
constexpr int32_t kDrawsPerRole = 10;
constexpr int32_t kDrawnProp = 1033;
// The server's own daily ad limit (the client's configured one may be higher).
constexpr int32_t kDailyAds = 7;
constexpr int64_t kExchangeDiamonds = 100;
constexpr int64_t kExchangeCoins = 10000;

// The career choice of a player without roles: one role of a known id.
Answer CreateRole(Request& request) {
    const auto rid = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player) {
        if (rid < kFirstRoleId || rid > kLastRoleId || player.roles_data.Count() != 0) return Codes(-1);
        const auto role = NewRole(world, player, rid);
        Answer answer = Codes(0);
        answer.pushes.push_back(Push{"OnAddNewRole", 0, {Boxed::From(FixtureWorld::Copy(role))}});
        return answer;
    });
}

Answer Extract(Request& request) {
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player) {
        if (player.Diamond() < kDrawDiamonds) return Codes(-1);
        player.SetDiamond(player.Diamond() - kDrawDiamonds);
        player.SetExtract(player.Extract() + 1);
        int32_t rid = 0;
        if (player.Extract() % kDrawsPerRole == 0) {
            for (int32_t id = kFirstRoleId; id <= kLastRoleId && rid == 0; ++id)
                if (!player.roles_data.ContainsKey(id)) rid = id;
        }
        Answer answer;
        if (rid != 0) {
            answer = Codes(2, {Boxed::From(rid)});
            answer.pushes.push_back(
                Push{"OnAddNewRole", 0, {Boxed::From(FixtureWorld::Copy(NewRole(world, player, rid)))}});
        } else {
            std::shared_ptr<Ashgrove::PropData> stack;
            if (!player.props_data.TryGetValue(kDrawnProp, stack)) {
                stack = std::make_shared<Ashgrove::PropData>();
                stack->SetId(world.NextRowId());
                stack->SetUid(player.Uid());
                stack->SetPid(kDrawnProp);
                player.props_data.Add(kDrawnProp, stack);
            }
            stack->SetCount(stack->Count() + 1);
            answer = Codes(1, {Boxed::From(kDrawnProp), Boxed::From(int32_t{1})});
        }
        answer.pushes.push_back(
            ColumnPush(AshgroveHashProto::USERINFO_DIAMOND, Boxed::From(player.Diamond())));
        answer.pushes.push_back(
            ColumnPush(AshgroveHashProto::USERINFO_EXTRACT, Boxed::From(player.Extract())));
        return answer;
    });
}

// Currency after a watched ad, by kind: 0 and 2 diamonds, 1 and 3 coins.
Answer GetCurrency(Request& request) {
    const auto kind = request.call.To<int32_t>();
    return Changed(request, [&](UserinfoData& player) {
        static const std::map<int32_t, std::pair<bool, int64_t>> grants = {
            {0, {true, 50}}, {1, {false, 20000}}, {2, {true, 100}}, {3, {false, 50000}}};
        const auto grant = grants.find(kind);
        if (grant == grants.end()) return Codes(-2);
        if (player.Ad_num() >= kDailyAds) return Codes(-1);
        player.SetAd_num(player.Ad_num() + 1);
        Answer answer = Codes(0);
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_AD_NUM, Boxed::From(player.Ad_num())));
        if (grant->second.first) {
            player.SetDiamond(player.Diamond() + grant->second.second);
            answer.pushes.push_back(
                ColumnPush(AshgroveHashProto::USERINFO_DIAMOND, Boxed::From(player.Diamond())));
        } else {
            player.SetCoin(player.Coin() + grant->second.second);
            answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_COIN, Boxed::From(player.Coin())));
        }
        return answer;
    });
}

// One-way: 100 diamonds become 10000 coins when the player holds them; otherwise nothing happens.
Answer DiamondExchangeCoin(Request& request) {
    Answer answer = Changed(request, [&](UserinfoData& player) {
        Answer changed;
        if (player.Diamond() < kExchangeDiamonds) return changed;
        player.SetDiamond(player.Diamond() - kExchangeDiamonds);
        player.SetCoin(player.Coin() + kExchangeCoins);
        changed.pushes.push_back(
            ColumnPush(AshgroveHashProto::USERINFO_DIAMOND, Boxed::From(player.Diamond())));
        changed.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_COIN, Boxed::From(player.Coin())));
        return changed;
    });
    answer.reply = false;
    answer.values.clear();
    return answer;
}

}  // namespace

const Handler* LobbyHandler(uint16_t number) {
    static const std::map<uint16_t, Handler> table = {
        {309, CreateRole},
        {310, Extract},
        {315, GetCurrency},
        {320, DiamondExchangeCoin},
    };
    return FindHandler(table, number);
}

}  // namespace fixture
