// The fixture's rules for the equipment requests that go beyond the defaults: a resolve (311) takes
// only the player's own unlocked bag item, and removing a gem (325) takes it out of a socket that
// holds one and gives it back to the player as a push, as the game server does. The fixture does not
// load the forge cost table: material counts after a resolve or a forge step are the client's copy's.

#include <cstdint>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::EquipData;
using Ashgrove::UserinfoData;
using platform::Boxed;

namespace {

// The resolve code of a locked item (the client refuses it before sending).
constexpr int32_t kLocked = -2;

Answer Code(int32_t code, std::vector<Boxed> more = {}, std::vector<Push> pushes = {}) {
    Answer answer;
    answer.values.push_back(Boxed::From(code));
    for (Boxed& value : more) answer.values.push_back(std::move(value));
    answer.pushes = std::move(pushes);
    return answer;
}

template <class F>
Answer Changed(Request& request, F change) {
    Answer answer = Code(-1);
    request.server.World().Change(
        request.account, [&](UserinfoData& player, FixtureWorld::Progress&) { answer = change(player); });
    return answer;
}

std::shared_ptr<EquipData> OwnBagItem(UserinfoData& player, int32_t id) {
    std::shared_ptr<EquipData> item;
    player.equips_data_inbag.TryGetValue(id, item);
    return item;
}

Answer ResolveEquip(Request& request) {
    const auto id = request.call.To<int32_t>();
    return Changed(request, [&](UserinfoData& player) {
        const auto item = OwnBagItem(player, id);
        if (!item) return Code(-1);
        if (item->Islock() == 1) return Code(kLocked);
        player.equips_data_inbag.Remove(id);
        return Code(0);
    });
}

Answer RemoveHole(Request& request) {
    const auto id = request.call.To<int32_t>();
    const auto index = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player) {
        const auto item = OwnBagItem(player, id);
        if (!item) return Code(-1);
        auto holes = nlohmann::json::parse(item->Holes().value_or(std::string()), nullptr, false);
        if (!holes.is_object() || !holes["Holes"].is_array() || !holes["GemIds"].is_array() ||
            holes["Holes"].size() != holes["GemIds"].size() || index < 0 ||
            index >= static_cast<int32_t>(holes["Holes"].size()) ||
            !holes["GemIds"][index].is_number_integer())
            return Code(-2);
        const auto gem = holes["GemIds"][index].get<int32_t>();
        if (gem == 0 || holes["Holes"][index] != true) return Code(-2);
        holes["Holes"][index] = false;
        holes["GemIds"][index] = 0;
        item->SetHoles(holes.dump());
        std::shared_ptr<Ashgrove::PropData> stack;
        if (!player.props_data.TryGetValue(gem, stack)) {
            stack = std::make_shared<Ashgrove::PropData>();
            stack->SetId(world.NextRowId());
            stack->SetUid(player.Uid());
            stack->SetPid(gem);
            player.props_data.Add(gem, stack);
        }
        stack->SetCount(stack->Count() + 1);
        IntMap given;
        given.Add(gem, 1);
        return Code(0, {Boxed::From(*item->Holes())}, {Push{"OnAddPropDic", 0, {Boxed::From(given)}}});
    });
}

}  // namespace

const Handler* EquipHandler(uint16_t number) {
    static const std::map<uint16_t, Handler> table = {
        {311, ResolveEquip},
        {325, RemoveHole},
    };
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace fixture
