// The fixture's rules for the prop popup's requests: use (308) and sale (301). The client takes the
// spent props from its own copy on success; what the server gives back (a composed role, a gem of the
// next level, experience balls, coins) reaches it as pushes.

#include <cstdint>
#include <map>
#include <memory>

#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::PropData;
using Ashgrove::UserinfoData;
using platform::Boxed;

namespace {

// Role fragments: the fragment of role r is prop r; this many compose the role.
constexpr int32_t kFirstFragment = 1000;
constexpr int32_t kLastFragment = 1031;
constexpr int32_t kFragmentsPerRole = 80;
// Gems by id range; three of a gem make one of the next level (the next id).
constexpr int32_t kFirstGem = 10000;
constexpr int32_t kLastGem = 14999;
constexpr int32_t kGemsPerUse = 3;
// The experience potion and what one gives.
constexpr int32_t kExpPotion = 1050;
constexpr int64_t kExpballPerPotion = 100;
// The fixture buys every prop at one price.
constexpr int64_t kSalePrice = 10;

// The player's stack of `pid` when it holds at least `count` (> 0); null otherwise.
std::shared_ptr<PropData> Held(UserinfoData& player, int32_t pid, int32_t count) {
    std::shared_ptr<PropData> stack;
    if (count <= 0 || !player.props_data.TryGetValue(pid, stack) || stack->Count() < count) return nullptr;
    return stack;
}

void Take(UserinfoData& player, const std::shared_ptr<PropData>& stack, int32_t count) {
    stack->SetCount(stack->Count() - count);
    if (stack->Count() == 0) player.props_data.Remove(stack->Pid());
}

// -1: no such prop; -2: fewer than asked (or a composition of another count); -3: the role of the
// fragments is already held.
Answer UseProp(Request& request) {
    const auto pid = request.call.To<int32_t>();
    const auto count = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player) {
        if (!player.props_data.ContainsKey(pid)) return Codes(-1);
        const auto stack = Held(player, pid, count);
        if (stack == nullptr) return Codes(-2);
        const bool fragment = pid >= kFirstFragment && pid <= kLastFragment;
        const bool gem = pid >= kFirstGem && pid <= kLastGem;
        if ((fragment && count != kFragmentsPerRole) || (gem && count != kGemsPerUse)) return Codes(-2);
        if (fragment && player.roles_data.ContainsKey(pid)) return Codes(-3);
        Take(player, stack, count);
        Answer answer = Codes(0);
        if (fragment) {
            const auto role = NewRole(world, player, pid);
            answer.pushes.push_back(Push{"OnAddNewRole", 0, {Boxed::From(FixtureWorld::Copy(role))}});
        } else if (gem) {
            const int32_t next = pid + 1;
            std::shared_ptr<PropData> made;
            if (!player.props_data.TryGetValue(next, made)) {
                made = std::make_shared<PropData>();
                made->SetId(world.NextRowId());
                made->SetUid(player.Uid());
                made->SetPid(next);
                player.props_data.Add(next, made);
            }
            made->SetCount(made->Count() + 1);
            answer.pushes.push_back(Push{"OnAddProp", 0, {Boxed::From(std::to_string(next) + "_1")}});
        } else if (pid == kExpPotion) {
            player.SetExpball(player.Expball() + kExpballPerPotion * count);
            answer.pushes.push_back(
                ColumnPush(AshgroveHashProto::USERINFO_EXPBALL, Boxed::From(player.Expball())));
        }
        return answer;
    });
}

// -1: fewer than asked (or none).
Answer SellProp(Request& request) {
    const auto pid = request.call.To<int32_t>();
    const auto count = request.call.To<int32_t>();
    return Changed(request, [&](UserinfoData& player) {
        const auto stack = Held(player, pid, count);
        if (stack == nullptr) return Codes(-1);
        Take(player, stack, count);
        player.SetCoin(player.Coin() + kSalePrice * count);
        Answer answer = Codes(0);
        answer.pushes.push_back(ColumnPush(AshgroveHashProto::USERINFO_COIN, Boxed::From(player.Coin())));
        return answer;
    });
}

}  // namespace

const Handler* PropHandler(uint16_t number) {
    static const std::map<uint16_t, Handler> table = {
        {301, SellProp},
        {308, UseProp},
    };
    return FindHandler(table, number);
}

}  // namespace fixture
