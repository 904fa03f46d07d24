/*
 * Builds a repeatable battle and drives it frame by frame. SetUp seeds the stage, replaces the
 * player record, adds both sides, installs the skill callback and releases the opening skills;
 * RunToEnd then advances the engine. The order inside SetUp matters, since the opening skills need
 * the seed, the fighters and the callback. Skills come back through that callback to the local
 * PlaySkill, which applies hits and buffs directly.
 */
#include "game/shell/battle/Skirmish.h"

#include <memory>
#include <string>

#include "game/data/config/rows/Skill.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/ArrayExtention.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/LocalBattleStage.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework {

namespace {

constexpr platform::Color kBlue{0, 0, 1, 1};
constexpr platform::Color kRed{1, 0, 0, 1};

std::shared_ptr<Ashgrove::EquipData> Worn(int16_t equipId, int32_t enhance, const char* affixes) {
    auto item = std::make_shared<Ashgrove::EquipData>();
    item->SetEquip_id(equipId);
    item->SetEnhance(enhance);
    item->SetEquip_attribute(std::string(affixes));
    return item;
}

void OwnRole(Ashgrove::UserinfoData& player, int32_t id) {
    auto role = std::make_shared<Ashgrove::RoleData>();
    role->SetRid(static_cast<int16_t>(id));
    role->SetLevel(20);
    role->SetRank(1);
    role->SetSkills(std::string("[3,3,3]"));
    role->SetStrength(4);
    role->SetEndurance(6);
    role->SetLuck(10);
    player.roles_data.Set(id, role);
    // The set has all kWornSlots places, of which only 0 and 1 are filled. Both records use the
    // role id as their key, so they must be set under the same id.
    Ashgrove::UserinfoData::WornItems worn(Ashgrove::UserinfoData::kWornSlots);
    worn[0] = Worn(5001, 5, R"([{"type":9,"Num":10},{"type":5,"Num":40}])");
    worn[1] = Worn(5101, 2, R"([{"type":7,"Num":20}])");
    player.equips_data_role_wear.Set(id, worn);
}

template <class Data>
std::shared_ptr<Data> Asset(int32_t id, const NumericalBase& base, const NumericalBase& grow) {
    auto data = std::make_shared<Data>();
    data->EntityId = id;
    data->Name = std::to_string(id);
    data->BaseNumer = base;
    data->GrowNumer = grow;
    return data;
}

// The result can be null when the side has nobody to pick, so the caller has to check it.
GameEntity* RandomLiving(std::span<platform::Handle<GameEntity>> side) {
    return ArrayExtention::FindRandomNotNull(
               std::vector<platform::Handle<GameEntity>>(side.begin(), side.end()))
        .Get();
}

// Stands in for the skill graphs of the next layer: what the graph nodes would do, in their order.
void PlaySkill(LocalBattleStage& stage, GameEntity& caster, const cfg::Skill& skill) {
    const int32_t number = NumericalManager::GetSkillNum(skill.Id(), *caster.dataConfig);
    // The target is drawn before the skill's type is looked at, so passive skills make this draw
    // too. Moving it into a branch could shift the random sequence and change the outcome for a
    // given seed.
    GameEntity* target = RandomLiving(caster.IsEnemySide() ? stage.player() : stage.enemy());
    if (skill.Type() != cfg::SkillType::Passivity) {
        if (target == nullptr) return;
        stage.Spawn(PoolType::技能1, target->GetTransform().Position(), 2);
        target->Hert(caster, number);
        return;
    }
    // An attack buff on the caster.
    auto rally = std::make_shared<BufferModel>();
    rally->Buff_Id = 10008;
    rally->TotalTime = 3;
    rally->entity = caster;
    rally->skillID = skill.Id();
    stage.ShowText(TextDisplay::BF_Text, "攻击增加", caster.GetTransform().Position(), kBlue);
    caster.BuffData.ATK += number;
    // The number is captured by value, so the end of the buff takes off exactly what was added: 50
    // more now, 50 less later. The handle lets a bearer that has gone be skipped.
    rally->completeAction = [bearer = platform::Handle<GameEntity>(caster), number] {
        if (bearer) bearer->BuffData.ATK -= number;
    };
    stage.Buffs().AddBuffer(rally);
    // The check waits until here because the attack buff above needs no enemy.
    if (target == nullptr) return;
    // A burn on an enemy: it hits itself every second.
    auto burn = std::make_shared<BufferModel>();
    burn->Buff_Id = 10003;
    burn->TotalTime = 3;
    burn->Interval = 1;
    burn->entity = *target;
    burn->skillID = skill.Id();
    stage.ShowText(TextDisplay::BF_Text, "附加灼烧", target->GetTransform().Position(), kRed);
    // The action runs in later frames, when the target may no longer exist, so it holds a handle
    // and looks the fighter up on each tick.
    burn->action = [bearer = platform::Handle<GameEntity>(*target)] {
        GameEntity* self = bearer.Get();
        if (self == nullptr) return;
        self->Stage().Spawn(PoolType::灼烧, self->GetTransform().Position(), 2);
        // The bearer is attacker and target at once. The hit is 0.005 of its panel maximum: about
        // 200 for a MaxHP of 40000.
        self->Hert(*self, platform::FloatToInt<int32_t>(static_cast<float>(self->PanelData.MaxHP) * 0.005f));
    };
    stage.Buffs().AddBuffer(burn);
}

}  // namespace

void Skirmish::SetUp(LocalBattleStage& stage, uint32_t seed) {
    // Seeding comes before any random draw of the set-up, so the targets of the opening skills
    // follow from the seed too.
    stage.Seed(seed);
    stage.waitTime = 0.3f;
    BattleRecords& records = BattleRecords::Current();
    records.player = std::make_shared<Ashgrove::UserinfoData>();
    for (int32_t id : {1000, 1004, 1007, 1009}) {
        // The role's record is written before its fighter is added, so it is in place whenever the
        // fighter's numbers are worked out from it.
        OwnRole(*records.player, id);
        auto role = Asset<RoleEntityData>(id, {3000, 260, 120, 260, 20, 150, 1500}, {90, 9, 4, 3, 1, 1, 5});
        stage.AddFighter(role, true, 20);
    }
    stage.monsters = {
        Asset<MonsterEntityData>(1, {15000, 300, 150, 300, 10, 100, 1500}, {120, 8, 4, 2, 1, 0, 0})};
    // All three monsters are added from the one asset in stage.monsters; the boss below is passed
    // directly and is not in that list.
    for (int i = 0; i < 3; ++i) stage.AddFighter(stage.monsters.front(), false, 20);
    stage.AddFighter(
        Asset<MonsterEntityData>(3003, {40000, 420, 200, 220, 30, 150, 1600}, {200, 10, 5, 1, 1, 0, 0}),
        false, 20);
    // This must be set before the opening skills below. The lambda refers to the stage that stores
    // it and dereferences the skill, so it must not be called with a null one.
    stage.onReleaseSkill = [&stage](GameEntity& caster, const std::shared_ptr<const cfg::Skill>& skill) {
        PlaySkill(stage, caster, *skill);
    };
    // The opening skills.
    for (const auto& slot : stage.playerSlots) {
        if (GameEntity* fighter = slot.Get()) fighter->ReleaseSkill(0);
    }
}

// The limit is checked between frames, so the result can pass maxSeconds by part of a frame: steps
// of 0.3 with a limit of 1 stop at 1.2. dt has to move the game clock, or a battle that does not
// end would loop forever.
double Skirmish::RunToEnd(LocalBattleStage& stage, float dt, double maxSeconds) {
    platform::Engine& engine = stage.GetEngine();
    const double start = engine.Time().Time();
    while (stage.Running() && engine.Time().Time() - start < maxSeconds) engine.RunFrame(dt);
    return engine.Time().Time() - start;
}

}  // namespace SrcFramework
