/*
 * Plays a fixed battle on the real battle scene and reports how it ended. SetUp prepares the
 * records, the scene and the fighters and registers the end handler; RunToEnd runs frames until
 * that handler has stored a result or time is up. The two share one static Outcome, so only one
 * battle can be followed at a time, and SetUp must come before each RunToEnd.
 */
#include "game/shell/battle/StageBattle.h"

#include <memory>
#include <optional>
#include <string>

#include "game/data/records/UserinfoData.h"
#include "game/shell/EventComponent.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/BattleManager.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/BattleScene.h"
#include "game/shell/battle/BattleStage.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/PerformanceManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneLoader.h"

namespace SrcFramework {

namespace {

// The position in each list is also the slot: enemy 3003 goes to slot 3.
constexpr int32_t kRoles[] = {1000, 1001, 1002, 1003};
constexpr int32_t kEnemies[] = {2001, 2002, 2003, 3003};
constexpr int16_t kRoleLevel = 10;
constexpr int32_t kEnemyLevel = 5;

// The outcome of the running battle, written by its "GameEnd" handler (the first outcome counts).
struct Outcome {
    std::optional<bool> victory;
    double started = 0;
    double ended = 0;
};
Outcome& Current() {
    static Outcome outcome;
    return outcome;
}

// Returns null when no asset has the id; Fill then spawns nothing for that slot.
template <class T>
std::shared_ptr<T> Find(const std::vector<std::shared_ptr<T>>& assets, int32_t id) {
    for (const auto& asset : assets) {
        if (asset->EntityId == id) return asset;
    }
    return nullptr;
}

void Fill(platform::Engine& engine) {
    platform::DataAssets& assets = engine.Assets().Data();
    GameManager& game = *GameManager::I();
    EntitySpawnManager& spawner = *EntitySpawnManager::I();
    spawner.ClearEntity(2);
    const auto roles = assets.LoadAll<RoleEntityData>(BattleAssets::kRoleFolder);
    const auto monsters = assets.LoadAll<MonsterEntityData>(BattleAssets::kMonsterFolder);
    const auto bosses = assets.LoadAll<MonsterEntityData>(BattleAssets::kBossFolder);
    for (size_t i = 0; i < std::size(kRoles); ++i) {
        if (auto role = Find(roles, kRoles[i])) {
            game.player[i] = spawner.GenerateEntity(role, static_cast<int32_t>(i), true, kRoleLevel);
        }
    }
    // Called after the loop, so the whole player side is in place; inside it, only part of the
    // team would be there.
    game.AddFetter();
    for (size_t i = 0; i < std::size(kEnemies); ++i) {
        // Monsters are searched first and bosses only when that fails, so an id present in both
        // folders gives the monster.
        auto enemy = Find(monsters, kEnemies[i]);
        if (!enemy) enemy = Find(bosses, kEnemies[i]);
        if (enemy) game.enemy[i] = spawner.GenerateEntity(enemy, static_cast<int32_t>(i), false, kEnemyLevel);
    }
}

}  // namespace

void StageBattle::SetUp(platform::Engine& engine, uint32_t seed) {
    platform::Random::Of(engine).InitState(seed);
    BattleRecords& records = engine.Service<BattleRecords>();
    records.player = std::make_shared<Ashgrove::UserinfoData>();
    for (int32_t id : kRoles) {
        auto role = std::make_shared<Ashgrove::RoleData>();
        role->SetRid(static_cast<int16_t>(id));
        role->SetLevel(kRoleLevel);
        role->SetSkills(std::string("[1,1,1]"));
        records.player->roles_data.Set(id, role);
        // Each role gets a full set of worn slots with no item put in, so a lookup by role id
        // finds an entry.
        records.player->equips_data_role_wear.Set(
            id, Ashgrove::UserinfoData::WornItems(Ashgrove::UserinfoData::kWornSlots));
    }
    // The check keeps a second SetUp on the same engine from registering the scene again.
    if (!engine.Assets().HasTemplate(EntitySpawnManager::kRoleTemplate)) BattleScene::Register(engine);
    engine.Scenes().Load(BattleScene::kSceneName);
    BattleAssets::Register(engine.Assets().Data());

    // Without this reset a second battle would still hold the last result, and RunToEnd would
    // return without running a frame. The start time is taken here as well.
    Current() = Outcome{std::nullopt, engine.Time().Time(), 0};
    // The handler refers to the engine, so the engine must outlive the registration. An event
    // without arguments carries no result and does not end the battle.
    Runtime::Component::EventComponent::RegisterSingle(
        BattleStage::kGameEnd, [&engine](const Runtime::Component::EventComponent::Args& args) {
            Outcome& outcome = Current();
            if (outcome.victory || args.empty()) return;
            outcome.victory = args[0].Get<bool>();
            outcome.ended = engine.Time().Time();
            GameManager::I()->GamePause = true;
            BattleManager::I()->ClearAction();
        });
    GameManager::I()->TotalDamage = 0;
    Fill(engine);
    PerformanceManager::I()->PlayBattleStartAnim(
        [] {
            GameManager& game = *GameManager::I();
            // The variable ends with this callback, so the running release is bound to the game
            // manager before it goes.
            auto opening = game.ReleaseSkill();
            opening.BindTo(game);
        },
        true);
}

StageBattle::Result StageBattle::RunToEnd(platform::Engine& engine, float dt, double maxSeconds) {
    // The start is the time stored by SetUp, so the opening animation and any frames run before
    // this call count towards maxSeconds.
    const double start = Current().started;
    while (!Current().victory && engine.Time().Time() - start < maxSeconds) engine.RunFrame(dt);
    Result result;
    result.ended = Current().victory.has_value();
    // A lost battle and one cut off by the limit both give false here; ended tells them apart.
    result.victory = Current().victory.value_or(false);
    // A finished battle is timed to the event, not to the end of its frame: a start at 2 and an
    // end at 14.5 give 12.5 seconds.
    result.seconds = (result.ended ? Current().ended : engine.Time().Time()) - start;
    result.totalDamage = GameManager::I()->TotalDamage;
    return result;
}

}  // namespace SrcFramework
