// The fixture's default answer to every request number the game sends: result code 0 with the values
// the sender reads, a world that follows along where the answer is simple to keep true (items moved,
// props spent, roles levelled), and the pushes a server sends after such a change. The rules that
// decide failures in earnest belong to the requests' own work; here a request on something the player
// does not hold gets the sender's "not found" code.

#include <algorithm>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/FrameworkTypes.h"
#include "game/data/records/Records.h"
#include "platform/runtime/Exceptions.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/PlayerProps.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::EquipData;
using Ashgrove::RoleData;
using Ashgrove::UserinfoData;
using platform::Boxed;
using Progress = FixtureWorld::Progress;

// May be called any number of times and from several threads; the work runs once. The framework
// types are registered before the generic dictionary definition is looked up by name, and IntMap
// is skipped if it has a TypeInfo already.
void RegisterReplyTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Net::Serialize::RegisterFrameworkTypes();
        if (platform::TypeOf<IntMap>() == nullptr)
            platform::RegisterDictionary<IntMap>(
                platform::TypeRegistry::Instance().FindByName("System.Collections.Generic.Dictionary`2"));
    });
}

namespace {

// An answer that tells the server to send no reply. The numbers whose handlers return it are also
// listed in IsOneWay.
Answer OneWay() {
    Answer answer;
    answer.reply = false;
    return answer;
}

// Takes the next argument of the call, so the order and the types of a handler's Arg calls must
// match what the sender wrote. Each call is a statement of its own, because C++ does not fix the
// order in which function arguments are evaluated.
template <class T>
T Arg(Request& request) {
    return request.call.To<T>();
}

// Looks in the bag only. Equip moves an item out of the bag, so handlers that start here answer a
// worn item with their "not found" code until it is taken off.
std::shared_ptr<EquipData> BagItem(UserinfoData& player, int32_t id) {
    std::shared_ptr<EquipData> item;
    player.equips_data_inbag.TryGetValue(id, item);
    return item;
}

std::shared_ptr<RoleData> Role(UserinfoData& player, int32_t rid) {
    std::shared_ptr<RoleData> role;
    player.roles_data.TryGetValue(rid, role);
    return role;
}

// The answer gets what FixtureWorld::Copy returns and not the pointer that the player's record
// holds.
Boxed Copied(const std::shared_ptr<EquipData>& item) {
    return Boxed::From(FixtureWorld::Copy(item));
}
Boxed Copied(const std::shared_ptr<RoleData>& role) {
    return Boxed::From(FixtureWorld::Copy(role));
}

// The gem holes text {"Holes":[...],"GemIds":[...]}, changed by `edit`; false when the text or the index
// does not fit.
template <class F>
bool EditHoles(EquipData& item, F edit) {
    // An item without a holes text starts from two empty arrays.
    nlohmann::json holes = {{"Holes", nlohmann::json::array()}, {"GemIds", nlohmann::json::array()}};
    if (const auto text = item.Holes(); text && !text->empty()) {
        // With exceptions turned off, malformed text gives a discarded value, which fails
        // is_object below. A missing key is created as null by the lookup and fails is_array, so
        // both end in false.
        holes = nlohmann::json::parse(*text, nullptr, false);
        if (!holes.is_object() || !holes["Holes"].is_array() || !holes["GemIds"].is_array() ||
            holes["Holes"].size() != holes["GemIds"].size())
            return false;
    }
    // The text is written back only after `edit` agrees, so a refused edit leaves the item as it
    // was.
    if (!edit(holes["Holes"], holes["GemIds"])) return false;
    item.SetHoles(holes.dump());
    return true;
}

// The sender gets a string in either case: an item without a holes text gives an empty one.
Boxed HolesOf(const EquipData& item) {
    return Boxed::From(item.Holes().value_or(std::string()));
}

// ---- the handlers ----

Answer Login(Request& request) {
    const auto openid = Arg<std::string>(request);
    const auto version = Arg<std::string>(request);
    (void)version;
    // Thrown before the world or any connection is touched.
    if (openid.empty()) throw platform::ArgumentException("empty open id");
    FixtureServer& server = request.server;
    const int32_t uid = server.World().SignIn(openid);
    // The account signed in elsewhere before: that connection is told and signed out.
    if (const auto previous = server.ConnectionOf(openid); previous && previous != request.player) {
        // A repeated login on the same connection skips this block, so it does not sign itself
        // out. Otherwise the earlier connection is gone before SetAccount below gives the account
        // to this one.
        server.SignOutAccount(openid, true);
        server.SignOut(previous);
    }
    request.player->SetAccount(openid, uid);
    return Codes(0, {Boxed::From(server.World().Snapshot(openid))});
}

// Replies with success and no values, unlike Ignored, which sends no reply.
Answer CodeOnly(Request&) {
    return Codes(0);
}

// Moves an item from the bag to the role's slot numbered by its type, and the item worn there back
// to the bag. If the role wears item 12 in slot 2 and equips item 40 of type 2, the bag loses 40
// and gains 12. All tests come before the first change, so -1 leaves the record untouched.
Answer Equip(Request& request) {
    const int32_t rid = Arg<uint16_t>(request);
    const int32_t id = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto item = BagItem(player, id);
        if (!item || !Role(player, rid) || item->Equip_type() < 0 || item->Equip_type() >= 6)
            return Codes(-1);
        UserinfoData::WornItems worn;
        player.equips_data_role_wear.TryGetValue(rid, worn);
        // A role that wore nothing has an empty list here; resizing gives it null slots before the
        // list is indexed.
        worn.resize(UserinfoData::kWornSlots);
        player.equips_data_inbag.Remove(id);
        // `slot` is a reference into `worn`, so the old item must be back in the bag before that
        // element is overwritten below. Role id 0 marks an item that nobody wears.
        if (const auto& slot = worn[item->Equip_type()]) {
            slot->SetEquipRoleid(0);
            player.equips_data_inbag.Set(slot->Id(), slot);
        }
        item->SetEquipRoleid(static_cast<int16_t>(rid));
        worn[item->Equip_type()] = item;
        // `worn` is a local list, so the new arrangement reaches the record only through this Set.
        player.equips_data_role_wear.Set(rid, std::move(worn));
        return Codes(0);
    });
}

Answer TakeOff(Request& request) {
    const int32_t rid = Arg<uint16_t>(request);
    const int32_t slot = Arg<uint16_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        std::vector<std::shared_ptr<EquipData>> worn;
        // The slot was read as an unsigned 16-bit number and cannot be negative, so only the upper
        // end is tested. An empty slot is answered like a missing one.
        if (!player.equips_data_role_wear.TryGetValue(rid, worn) ||
            slot >= static_cast<int32_t>(worn.size()) || !worn[slot])
            return Codes(-1);
        // Held in its own pointer, because the slot is cleared before the item is put in the bag.
        const auto item = worn[slot];
        item->SetEquipRoleid(0);
        worn[slot] = nullptr;
        player.equips_data_role_wear.Set(rid, std::move(worn));
        player.equips_data_inbag.Set(item->Id(), item);
        return Codes(0);
    });
}

Answer ChangeRoleGridType(Request& request) {
    const int32_t rid = Arg<int32_t>(request);
    const int32_t state = Arg<int32_t>(request);
    const int32_t pos = Arg<int32_t>(request);
    // Calls the world directly, since there is no result code to give; an unknown role is passed
    // over silently.
    request.server.World().Change(request.account, [&](UserinfoData& player, Progress&) {
        if (const auto role = Role(player, rid)) {
            role->SetState(static_cast<int16_t>(state));
            role->SetPos(pos);
        }
    });
    return OneWay();
}

// Moves one point from the free talent points to an attribute: index 1 is strength, 2 endurance, 3
// luck. The sum of the four stays the same, which ResetRolePoint relies on to give the points
// back.
Answer AddPoint(Request& request) {
    const int32_t rid = Arg<int32_t>(request);
    const int32_t index = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto role = Role(player, rid);
        if (!role) return Codes(-1);
        if (role->TalentPoint() <= 0 || index < 1 || index > 3) return Codes(-2);
        role->SetTalentPoint(role->TalentPoint() - 1);
        if (index == 1) role->SetStrength(role->Strength() + 1);
        if (index == 2) role->SetEndurance(role->Endurance() + 1);
        if (index == 3) role->SetLuck(role->Luck() + 1);
        return Codes(0);
    });
}

// Polish (302) and the raise of an item (326): the item as it stands.
Answer ItemAsItIs(Request& request) {
    const int32_t id = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto item = BagItem(player, id);
        return item ? Codes(0, {Copied(item)}) : Codes(-1);
    });
}

Answer Promote(Request& request) {
    const int32_t id = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto item = BagItem(player, id);
        if (!item) return Codes(-1);
        // Quality 4 is the top: an item at 3 rises to 4, and the next request gets -3.
        if (item->Quality() >= 4) return Codes(-3);
        item->SetQuality(static_cast<int16_t>(item->Quality() + 1));
        return Codes(0, {Copied(item)});
    });
}

Answer Intensify(Request& request) {
    const int32_t id = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto item = BagItem(player, id);
        if (!item) return Codes(-1);
        // Enhancement ends at 22, so 21 is the last value that can still rise. Each step also adds
        // 10 to the score, and the reply carries only the code, not the item as in Promote.
        if (item->Enhance() >= 22) return Codes(-3);
        item->SetEnhance(item->Enhance() + 1);
        item->SetScore(item->Score() + 10);
        return Codes(0);
    });
}

// A task moves from `from` to `from` + 1 (finished 0 to 1, rewarded 1 to 2).
Answer TaskStep(Request& request, int32_t from) {
    const int32_t tid = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        std::shared_ptr<Ashgrove::TaskData> task;
        // The state must be exactly `from`, so sending the same step twice gets -1 the second
        // time.
        if (!player.task_data.TryGetValue(tid, task) || task->State() != from) return Codes(-1);
        task->SetState(from + 1);
        return Codes(0);
    });
}
Answer FinishTask(Request& request) {
    return TaskStep(request, 0);
}

// Three outcomes come out of two flags: `fits` false is an unusable text or index (-1), `fits`
// without `placed` is a gem the player lacks (-2), and both together are success.
Answer InlayGem(Request& request) {
    const int32_t id = Arg<int32_t>(request);
    const int32_t gem = Arg<int32_t>(request);
    const int32_t index = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto item = BagItem(player, id);
        if (!item) return Codes(-1);
        bool placed = false;
        const bool fits = EditHoles(*item, [&](nlohmann::json& holes, nlohmann::json& gems) {
            if (index < 0 || index >= static_cast<int32_t>(holes.size())) return false;
            // Tested after the index, so a bad index costs no gem. Returning true here keeps a
            // missing gem apart from a bad index.
            if (!TakeProps(player, gem, 1)) return true;
            holes[index] = true;
            gems[index] = gem;
            placed = true;
            return true;
        });
        if (!fits) return Codes(-1);
        return placed ? Codes(0, {HolesOf(*item)}) : Codes(-2);
    });
}

Answer OpenHole(Request& request) {
    const int32_t id = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto item = BagItem(player, id);
        if (!item) return Codes(-1);
        // The price is only checked here and is taken after the hole is open, so an item that
        // already has five holes answers -3 at no cost.
        if (player.Diamond() < 1000) return Codes(-2);
        const bool opened = EditHoles(*item, [](nlohmann::json& holes, nlohmann::json& gems) {
            if (holes.size() >= 5) return false;
            // Both arrays grow together, because EditHoles refuses a text whose arrays differ in
            // length.
            holes.push_back(false);
            gems.push_back(0);
            return true;
        });
        if (!opened) return Codes(-3);
        player.SetDiamond(player.Diamond() - 1000);
        // The push carries the new balance, not the difference: from 2500 diamonds the client is
        // told 1500.
        return Codes(
            0, {HolesOf(*item)},
            {Push{"OnUserInfoChange",
                  0,
                  {Boxed::From(AshgroveHashProto::USERINFO_DIAMOND), Boxed::From(player.Diamond())}}});
    });
}

Answer ResetRolePoint(Request& request) {
    const int32_t rid = Arg<int32_t>(request);
    return Changed(request, [&](UserinfoData& player, Progress&) {
        const auto role = Role(player, rid);
        if (!role) return Codes(-2);
        // The role is looked up first, so an unknown role costs no prop. The codes are the other
        // way round from AddPoint: here -2 is the missing role and -1 the missing prop.
        if (!TakeProps(player, 1032, 1)) return Codes(-1);
        // Must come before the attributes are cleared. With 3 free points, strength 5, endurance 2
        // and luck 4, the role gets 14 free points.
        role->SetTalentPoint(role->TalentPoint() + role->Strength() + role->Endurance() + role->Luck());
        role->SetStrength(0);
        role->SetEndurance(0);
        role->SetLuck(0);
        return Codes(0, {Copied(role)});
    });
}

Answer Ignored(Request&) {
    return OneWay();
}

// Built on first use and kept until the program ends, so the pointers into it that DefaultHandler
// returns stay valid.
const std::map<uint16_t, Handler>& Table() {
    // The numbers the area handler files (ShopHandlers.cpp, RoleHandlers.cpp, ...) do not answer.
    static const std::map<uint16_t, Handler> table = {
        {286, Login},          {287, Ignored},  {292, Equip},      {293, TakeOff},  {294, ChangeRoleGridType},
        {295, AddPoint},       {297, CodeOnly}, {302, ItemAsItIs}, {303, Promote},  {304, Intensify},
        {306, FinishTask},     {322, Ignored},  {323, InlayGem},   {324, OpenHole}, {326, ItemAsItIs},
        {327, ResetRolePoint},
    };
    return table;
}

}  // namespace

// Asks the area handlers in a fixed order, and the first that knows the number wins; an entry in
// Table() is reached only if none of them answers. DisplayHandler has the last word, on numbers
// found nowhere else.
const Handler* FixtureServer::DefaultHandler(uint16_t number) {
    if (const Handler* shop = ShopHandler(number)) return shop;
    if (const Handler* lobby = LobbyHandler(number)) return lobby;
    if (const Handler* equip = EquipHandler(number)) return equip;
    if (const Handler* props = PropHandler(number)) return props;
    if (const Handler* role = RoleHandler(number)) return role;
    if (const Handler* boss = BossHandler(number)) return boss;
    if (const Handler* level = LevelHandler(number)) return level;
    const auto& table = Table();
    const auto found = table.find(number);
    return found == table.end() ? DisplayHandler(number) : &found->second;
}

// Must agree with the handlers: 287, 294 and 322 are the entries of Table() that answer through
// OneWay, so a change there needs the same change here. 320 has no entry in that table.
bool FixtureServer::IsOneWay(uint16_t number) {
    return number == 287 || number == 294 || number == 320 || number == 322;
}

}  // namespace fixture
