// The fixture's rules for the level rewards: main line (289), boss (290), tower (291) and the daily
// dungeons (316). Each reward is tested against the player's record first (a level not yet reached, a
// missing entry material, ticket or daily entry is refused with -1); what the server grants besides
// the reply reaches the client as pushes. The progress columns (Level_id, Battlelevel, Boos_id and the
// daily counts) are written by the client's column changes, which the column rules allow once per
// reward.

#include <algorithm>
#include <map>
#include <memory>

#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/HandlerSupport.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Ashgrove::UserinfoData;
using platform::Boxed;
using Progress = FixtureWorld::Progress;

namespace {

// What a main-line win drops besides the level's currencies: one piece of equipment on the first
// levels (the equipment rows whose source names them) and sweep tickets.
constexpr int32_t kDropEquip = 5001;
constexpr int32_t kDropEquipLastLevel = 1;
constexpr int32_t kDropProp = 1055;
constexpr int32_t kDropPropCount = 5;
// The entry material of every boss, the tower ticket and the material dungeon's drop.
constexpr int32_t kBossMaterial = 1057;
constexpr int32_t kTowerTicket = 1060;
constexpr int32_t kDungeonMaterial = 1033;

void Give(FixtureWorld& world, UserinfoData& player, const IntMap& props) {
    for (const auto& entry : props) GiveProps(world, player, entry.Key, entry.Value);
}

Push PropsPush(const IntMap& props) {
    return Push{"OnAddPropDic", 0, {Boxed::From(props)}};
}

Answer NormalLevelReward(Request& request) {
    const int32_t levelId = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, Progress& progress) {
        const int32_t reached = player.level_data->Level_id();
        if (levelId < 0 || levelId > reached) return Codes(-1);
        if (levelId == reached) {
            progress.rewardedLevel = levelId;
            progress.levelStepOpen = progress.offlineStepOpen = true;
        }
        IntList equips;
        std::vector<Push> pushes;
        if (levelId <= kDropEquipLastLevel) {
            auto item = std::make_shared<Ashgrove::EquipData>();
            item->SetId(world.NextRowId());
            item->SetUid(player.Uid());
            item->SetEquip_id(static_cast<int16_t>(kDropEquip));
            item->SetQuality(1);
            item->SetEquip_type(0);
            player.equips_data_inbag.Add(item->Id(), item);
            equips.push_back(kDropEquip);
            pushes.push_back(
                Push{"OnAddNewEquip", 0, {Boxed::From(FixtureWorld::Copy(item)), Boxed::From(true)}});
        }
        IntMap props;
        props.Add(kDropProp, kDropPropCount);
        Give(world, player, props);
        pushes.push_back(PropsPush(props));
        return Codes(0, {Boxed::From(equips), Boxed::From(props)}, std::move(pushes));
    });
}

Answer BossLevelReward(Request& request) {
    const int32_t bossId = request.call.To<int32_t>();
    return Changed(request, [&](UserinfoData& player, Progress& progress) {
        if (bossId < 3000 || !TakeProps(player, kBossMaterial, 1)) return Codes(-1);
        progress.rewardedBoss = std::max(progress.rewardedBoss, bossId);
        return Codes(0, {Boxed::From(IntList{}), Boxed::From(IntMap{})});
    });
}

Answer UndergroundLevelReward(Request& request) {
    const int32_t tier = request.call.To<int32_t>();
    return Changed(request, [&](UserinfoData& player, Progress&) {
        if (tier < 1 || !TakeProps(player, kTowerTicket, 1)) return Codes(-1);
        player.SetTier_num(player.Tier_num() + 1);
        return Codes(0, {Boxed::From(IntMap{})});
    });
}

Answer EverydayLevelReward(Request& request) {
    const int32_t index = request.call.To<int32_t>();
    const int32_t difficult = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    return Changed(request, [&](UserinfoData& player, Progress&) {
        if (index < 0 || index > 1 || difficult < 1) return Codes(-1);
        const int32_t left = index == 0 ? player.dungeons->Coin_count() : player.dungeons->Material_count();
        if (left <= 0) return Codes(-1);
        if (index == 0) return Codes(0);
        IntMap props;
        props.Add(kDungeonMaterial, difficult);
        Give(world, player, props);
        Answer answer = Codes(0, {Boxed::From(props)});
        answer.pushes.push_back(PropsPush(props));
        return answer;
    });
}

}  // namespace

const Handler* LevelHandler(uint16_t number) {
    static const std::map<uint16_t, Handler> table = {
        {289, NormalLevelReward},
        {290, BossLevelReward},
        {291, UndergroundLevelReward},
        {316, EverydayLevelReward},
    };
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace fixture
