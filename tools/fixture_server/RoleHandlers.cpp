// The fixture's rules for the role window's requests: level-up (317) and reset (318), answered by the
// pushes of the changed role and currencies; star-up (296) and the skill upgrade (313), which the
// client applies itself on success. Costs come from the game's own configuration tables (the grade
// and star rows), read once from the shipped files; each request is tested against the player's
// record before anything changes.

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/base/logging/NDebug.h"
#include "game/data/config/Tables.h"
#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/FixtureTables.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/PlayerProps.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::RoleData;
using Ashgrove::UserinfoData;
using platform::Boxed;

namespace {

constexpr int32_t kBreakProp = 1042;
constexpr int32_t kBlueBreakProp = 1056;
constexpr int64_t kResetDiamondsPerLevel = 50;
constexpr size_t kSkillSlots = 3;

// The shipped tables; null (with a log line) when they cannot be read.
const cfg::Tables* Tables() {
    try {
        return &FixtureTables();
    } catch (const std::exception& error) {
        Net::Event::NDebug::LogError(
            fmt::format("[fixture] the role rules have no tables: {}", error.what()));
        return nullptr;
    }
}
// Runs `change` on the player's graph with the tables; -1 for an unknown account, -99 without tables.
template <class F>
Answer WithTables(Request& request, F change) {
    const cfg::Tables* tables = Tables();
    if (tables == nullptr) return Codes(-99);
    Answer answer = Codes(-1);
    request.server.World().Change(request.account, [&](UserinfoData& player, FixtureWorld::Progress&) {
        answer = change(player, *tables);
    });
    return answer;
}

std::shared_ptr<RoleData> RoleOf(UserinfoData& player, int32_t rid) {
    std::shared_ptr<RoleData> role;
    player.roles_data.TryGetValue(rid, role);
    return role;
}

Push Column(AshgroveHashProto column, int64_t value) {
    return ColumnPush(column, Boxed::From(value));
}

Push RoleChanged(const std::shared_ptr<RoleData>& role) {
    return Push{"OnRoleInfoChange", 0, {Boxed::From(FixtureWorld::Copy(role))}};
}

// 317: the costs of the role's level row are taken, the role rises one level and gains a point.
Answer RoleUpgrade(Request& request) {
    const auto rid = request.call.To<int32_t>();
    return WithTables(request, [&](UserinfoData& player, const cfg::Tables& tables) {
        const auto role = RoleOf(player, rid);
        if (!role) return Codes(-1);
        const auto grade = tables.TBGrade.GetOrDefault(role->Level());
        const auto next = tables.TBGrade.GetOrDefault(role->Level() + 1);
        if (!grade || !next) return Codes(-3);
        if (player.Coin() < grade->RoleNeedCoin() || player.Expball() < grade->RoleNeedExp() ||
            HeldProps(player, kBreakProp) < grade->RoleNeedBreak() ||
            HeldProps(player, kBlueBreakProp) < grade->RoleNeedBlueBreak())
            return Codes(-2);
        player.SetCoin(player.Coin() - grade->RoleNeedCoin());
        player.SetExpball(player.Expball() - grade->RoleNeedExp());
        TakeProps(player, kBreakProp, grade->RoleNeedBreak());
        TakeProps(player, kBlueBreakProp, grade->RoleNeedBlueBreak());
        role->SetLevel(static_cast<int16_t>(role->Level() + 1));
        role->SetTalentPoint(role->TalentPoint() + 1);
        Answer answer = Codes(0);
        answer.pushes = {RoleChanged(role), Column(AshgroveHashProto::USERINFO_COIN, player.Coin()),
                         Column(AshgroveHashProto::USERINFO_EXPBALL, player.Expball())};
        for (const auto& [pid, count] : {std::pair{kBreakProp, grade->RoleNeedBreak()},
                                         std::pair{kBlueBreakProp, grade->RoleNeedBlueBreak()}})
            if (count > 0)
                answer.pushes.push_back(Push{"OnRemoveProp", 0, {Boxed::From(pid), Boxed::From(count)}});
        return answer;
    });
}

// 318: for level x 50 diamonds the role goes back to level 1 without points, and every material its
// levels cost comes back.
Answer RoleReset(Request& request) {
    const auto rid = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return WithTables(request, [&](UserinfoData& player, const cfg::Tables& tables) {
        const auto role = RoleOf(player, rid);
        if (!role) return Codes(-1);
        const int64_t cost = role->Level() * kResetDiamondsPerLevel;
        if (player.Diamond() < cost) return Codes(-2);
        if (role->Level() < 2) return Codes(-3);
        int64_t coins = 0, expballs = 0;
        IntMap props;
        for (int32_t level = 1; level < role->Level(); ++level) {
            const auto grade = tables.TBGrade.GetOrDefault(level);
            if (!grade) continue;
            coins += grade->RoleNeedCoin();
            expballs += grade->RoleNeedExp();
            if (grade->RoleNeedBreak() > 0)
                props.Set(kBreakProp, props.GetValueOrDefault(kBreakProp) + grade->RoleNeedBreak());
            if (grade->RoleNeedBlueBreak() > 0)
                props.Set(kBlueBreakProp,
                          props.GetValueOrDefault(kBlueBreakProp) + grade->RoleNeedBlueBreak());
        }
        player.SetDiamond(player.Diamond() - cost);
        player.SetCoin(player.Coin() + coins);
        player.SetExpball(player.Expball() + expballs);
        for (const auto& entry : props) GiveProps(world, player, entry.Key, entry.Value);
        role->SetLevel(1);
        role->SetTalentPoint(0);
        role->SetStrength(0);
        role->SetEndurance(0);
        role->SetLuck(0);
        Answer answer = Codes(0);
        answer.pushes = {RoleChanged(role), Column(AshgroveHashProto::USERINFO_DIAMOND, player.Diamond()),
                         Column(AshgroveHashProto::USERINFO_COIN, player.Coin()),
                         Column(AshgroveHashProto::USERINFO_EXPBALL, player.Expball())};
        if (props.Count() > 0) answer.pushes.push_back(Push{"OnAddPropDic", 0, {Boxed::From(props)}});
        return answer;
    });
}

// 296: the fragments of the role's next star row are taken and the role gains a star.
Answer StarLevelUp(Request& request) {
    const auto rid = request.call.To<int32_t>();
    return WithTables(request, [&](UserinfoData& player, const cfg::Tables& tables) {
        const auto role = RoleOf(player, rid);
        if (!role) return Codes(-1);
        const auto& stars = tables.TBStarUP;
        if (role->Rank() < 0 || role->Rank() >= static_cast<int32_t>(stars.DataList().size()))
            return Codes(-2);
        const auto star = stars.GetOrDefault(role->Rank());
        if (!star) return Codes(-2);
        if (HeldProps(player, rid) < star->NeedFragment()) return Codes(-3);
        TakeProps(player, rid, star->NeedFragment());
        role->SetRank(static_cast<int16_t>(role->Rank() + 1));
        return Codes(0);
    });
}

// 313: a skill below the role's level rises one level for the coins of its level's row.
Answer UpgradeSkill(Request& request) {
    const auto rid = request.call.To<int32_t>();
    const auto index = request.call.To<int32_t>();
    return WithTables(request, [&](UserinfoData& player, const cfg::Tables& tables) {
        const auto role = RoleOf(player, rid);
        if (!role) return Codes(-2);
        auto skills = nlohmann::json::parse(role->Skills().value_or("[]"), nullptr, false);
        if (!skills.is_array() || skills.size() != kSkillSlots || index < 0 ||
            index >= static_cast<int32_t>(skills.size()) || !skills[index].is_number_integer())
            return Codes(-2);
        const int32_t level = skills[index].get<int32_t>();
        const auto grade = tables.TBGrade.GetOrDefault(level);
        if (level >= role->Level() || !grade) return Codes(-3);
        if (player.Coin() < grade->SkillCoin()) return Codes(-1);
        player.SetCoin(player.Coin() - grade->SkillCoin());
        skills[index] = level + 1;
        role->SetSkills(skills.dump());
        Answer answer = Codes(0, {Boxed::From(*role->Skills())});
        answer.pushes = {Column(AshgroveHashProto::USERINFO_COIN, player.Coin())};
        return answer;
    });
}

}  // namespace

const Handler* RoleHandler(uint16_t number) {
    static const std::map<uint16_t, Handler> table = {
        {296, StarLevelUp},
        {313, UpgradeSkill},
        {317, RoleUpgrade},
        {318, RoleReset},
    };
    return FindHandler(table, number);
}

}  // namespace fixture
