/*
 * Runs the real battle scene on the game's own assets and checks how its managers work together
 * over time: the action queue, the opening, team bonuses, spawning, backgrounds, camera, scene
 * changes and effect pools. The fixture loads the scene once per test, after which the managers
 * are reached through their shared instances. Time moves only when a test runs frames, 0.02 s each
 * by default, so waits are counted in frames and may end one frame late. A fighter has to be
 * written into its side's slot to take part, which the Fighter helper does.
 */
#include "game/shell/BackGroundMove.h"
#include "game/shell/PoolManager.h"
#include "game/shell/battle/BattleManager.h"
#include "game/shell/battle/BattleScene.h"
#include "game/shell/battle/BattleStage.h"
#include "game/shell/battle/CameraSize.h"
#include "game/shell/battle/EntityPosManager.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/PerformanceManager.h"
#include "game/shell/battle/SkillManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TemporaryFolder.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

// The battle scene "Game" on the game's own assets, with the test player and tables.
class StageTest : public ::testing::Test {
protected:
    // Tables and player are in place before the scene loads, so whatever the scene creates already
    // finds them. The empty Lobby scene exists to give a test somewhere to leave to.
    StageTest() {
        platform::EngineOptions options;
        options.persistentDataPath = folder.Path() / "persistent";
        options.assetsRoot = TESSERA_ASSETS_DIR;
        engine = std::make_unique<platform::Engine>(std::move(options));
        records().tables = &TestTables();
        records().player = std::make_shared<Ashgrove::UserinfoData>();
        BattleScene::Register(*engine);
        engine->Scenes().Register("Lobby", [](platform::Engine&) {});
        EXPECT_TRUE(engine->Scenes().Load(BattleScene::kSceneName));
    }

    BattleRecords& records() { return engine->Service<BattleRecords>(); }
    GameManager& game() { return *GameManager::I(); }
    BattleManager& queue() { return *BattleManager::I(); }
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) engine->RunFrame(dt);
    }
    double Now() const { return engine->Time().Time(); }

    // A fighter of `data` in the first empty slot of its side.
    GameEntity& Fighter(const std::shared_ptr<EntityData>& data, bool isPlayer, int32_t level = 0) {
        // GenerateEntity uses the index for the position but does not fill the slot, so the result
        // is stored here; without that the next call would choose the same place. A full side
        // throws, as there is no fighter to return a reference to.
        auto& side = isPlayer ? game().player : game().enemy;
        for (size_t i = 0; i < side.size(); ++i) {
            if (side[i]) continue;
            GameEntity* fighter =
                EntitySpawnManager::I()->GenerateEntity(data, static_cast<int32_t>(i), isPlayer, level);
            side[i] = fighter;
            return *fighter;
        }
        throw std::logic_error("the side is full");
    }

    // Members are destroyed in reverse order, so the engine goes first, while the console capture
    // and the folder it uses still exist.
    platform::TemporaryFolder folder{"tessera-stage"};
    platform::ScopedConsoleCapture console;
    std::unique_ptr<platform::Engine> engine;
};

TEST_F(StageTest, ActionsRunOneAtATimeAWaitApartAndTheMetersStandStillMeanwhile) {
    // The scene starts paused, and meters stand still during a pause, so without this the test
    // would prove nothing about the queue.
    game().GamePause = false;
    GameEntity& runner = Fighter(Monster(1, Stats(1000, 0, 0, 100)), false);
    Frames(3);
    std::vector<double> ran;
    // With a wait of 0.5 s after each action they run at about 0.02, 0.52 and 1.02 s, and the last
    // wait ends at about 1.52 s.
    for (int i = 0; i < 3; ++i) queue().AddAction([&] { ran.push_back(Now()); });
    const double start = Now();
    Frames(1);  // the first action runs; this frame's meter step came before it
    const int32_t meter = runner.ActionValue;
    while (Now() < start + 1.48) Frames(1);
    // Still until the last wait ends at about 1.5 s, but for the one frame between a wait's end and the
    // next action (free, the meter would have gained 7500).
    EXPECT_LE(runner.ActionValue, meter + 2 * 100);
    Frames(3);
    EXPECT_GT(runner.ActionValue, meter);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_NEAR(ran[0] - start, 0.02, 1e-6);
    // A wait is noticed by the first frame after it ends, so the tolerance is one frame of 0.02 s
    // and a little for rounding.
    EXPECT_NEAR(ran[1] - ran[0], 0.5, 0.021);
    EXPECT_NEAR(ran[2] - ran[1], 0.5, 0.021);
    EXPECT_EQ(queue().queueNum, 0);
}

TEST_F(StageTest, ClearingMidWaitAndAFailingActionStillEndTheWait) {
    int ran = 0;
    // The exception is logged and does not leave the frame, and the wait after the action begins
    // as if it had succeeded.
    queue().AddAction([] { throw platform::InvalidOperationException("broken action"); });
    queue().AddAction([&] { ++ran; });
    Frames(1);
    EXPECT_EQ(console.Count(platform::LogLevel::Error, "broken action"), 1u);
    EXPECT_FALSE(queue().isCanExce);
    // Clearing drops the waiting second action but not the running wait. 30 frames are 0.6 s,
    // longer than the 0.5 s wait, so the queue must be free again by then; if it stayed blocked,
    // the action added below would never run.
    queue().ClearAction();
    Frames(30);
    EXPECT_TRUE(queue().isCanExce);
    EXPECT_EQ(ran, 0);
    queue().AddAction([&] { ++ran; });
    Frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(StageTest, TheOpeningSequenceReleasesSlotsZeroAndTwoASecondApartThenUnpauses) {
    // The records give both roles skill levels, which their opening skills and panels are looked
    // up by.
    for (int32_t id : {1000, 1001}) {
        auto role = std::make_shared<Ashgrove::RoleData>();
        role->SetRid(static_cast<int16_t>(id));
        role->SetLevel(1);
        role->SetSkills("[1,1,1]");
        records().player->roles_data.Set(id, role);
    }
    GameEntity& first = Fighter(Role(1000, Stats(1000, 100, 0, 100)), true);
    // Fighter puts the second role in slot 1, the first free one; it is moved to slot 2 by hand,
    // since the opening uses slots 0 and 2.
    game().player[2] = &Fighter(Role(1001, Stats(1000, 100, 0, 100)), true);
    game().player[1] = nullptr;
    // Without the queue's own wait, the times measured below come from the opening sequence alone.
    queue().waitTime = 0;
    // Creates the manager before the clock is read, so that its set-up is not part of the measured
    // sequence.
    SkillManager::I();  // the game's graphs 100 and 103
    const double start = Now();
    auto opening = game().ReleaseSkill();
    opening.BindTo(game());
    EXPECT_EQ(console.Count(platform::LogLevel::Info, "释放技能:100"), 0u);  // queued, not yet run
    Frames(1);
    EXPECT_EQ(console.Count(platform::LogLevel::Info, "释放技能:100"), 1u);
    double second = 0;
    int32_t heldMeter = 0;
    // The limit of 5 s ends the loop if the pause is never lifted. The meter is sampled before
    // each frame, while the pause still holds, and the maximum keeps even a brief rise visible.
    while (game().GamePause && Now() < start + 5) {
        heldMeter = std::max(heldMeter, first.ActionValue);
        Frames(1);
        if (second == 0 && console.Count(platform::LogLevel::Info, "释放技能:103") == 1u) second = Now();
    }
    EXPECT_NEAR(second - start, 1.02, 0.021);  // queued at 1 s, run by the next frame
    EXPECT_NEAR(Now() - start, 2.02, 0.021);   // one frame after the second wait
    EXPECT_FALSE(game().GamePause);
    EXPECT_EQ(heldMeter, 0);  // no meter moved during the opening
}

TEST_F(StageTest, TwoFireRolesRaiseAtkByFourPercentAndRefillHp) {
    auto fire = [](int32_t id) {
        auto role = Role(id, Stats(1000, 1000, 0, 0));
        role->fetterType = FetterType::火焰;
        return role;
    };
    // Role panels read the player's records: monsters' panel math stands in (EntityData form).
    GameEntity& a = Fighter(Monster(1, Stats(1000, 1000, 0, 0)), true);
    GameEntity& b = Fighter(Monster(2, Stats(1000, 1000, 0, 0)), true);
    // Swapped after spawning: the fetter count sees two fire roles, while the panels were already
    // built from monster data. 4 % of 1000 ATK makes 1040.
    a.dataConfig = fire(1000);
    b.dataConfig = fire(1001);
    // HP is lowered first, since a fighter at full health could not show the refill.
    a.HP = 10;
    game().AddFetter();
    EXPECT_EQ(a.PanelData.ATK, 1040);
    EXPECT_EQ(b.PanelData.ATK, 1040);
    EXPECT_EQ(a.PanelData.MaxHP, 1000);
    EXPECT_EQ(a.HP, 1000);
    EXPECT_EQ(a.bar_Hp->Value(), 1000);
}

TEST_F(StageTest, SpawnedFightersStandAtTheirFormationPositionsAndClearingEmptiesSides) {
    GameEntity& player = Fighter(Monster(1, Stats(1000, 0, 0, 0)), true);
    Fighter(Monster(2, Stats(1000, 0, 0, 0)), false);
    // The second enemy is used because it stands in slot 1, so its place must come from its own
    // index and not from the first entry.
    GameEntity& enemy = Fighter(Monster(3, Stats(1000, 0, 0, 0)), false);
    EntityPosManager& positions = *EntityPosManager::I();
    EXPECT_EQ(player.GetSceneObject().Parent(), positions.PlayerOri());
    EXPECT_EQ(player.GetTransform().LocalPosition(), positions.player[0]);
    EXPECT_EQ(enemy.GetSceneObject().Parent(), positions.MonsterOri());
    EXPECT_EQ(enemy.GetTransform().LocalPosition(), positions.enemy[1]);
    // Slot 9 lies outside the formation, and the answer is null instead of a fighter without a
    // position.
    EXPECT_EQ(EntitySpawnManager::I()->GenerateEntity(Monster(4, {}), 9, false, 0), nullptr);

    // The argument chooses the side: 0 clears the enemies, 1 the players and 2 both. The other
    // side is checked each time to be untouched.
    EntitySpawnManager::I()->ClearEntity(0);
    EXPECT_TRUE(
        std::none_of(game().enemy.begin(), game().enemy.end(), [](const auto& s) { return bool(s); }));
    EXPECT_TRUE(game().player[0]);
    Fighter(Monster(5, {}), false);
    EntitySpawnManager::I()->ClearEntity(1);
    EXPECT_FALSE(game().player[0]);
    EXPECT_TRUE(game().enemy[0]);
    Fighter(Monster(6, {}), true);
    EntitySpawnManager::I()->ClearEntity(2);
    // The slots are emptied along with the fighters, but their objects leave the parents only once
    // a frame has run.
    Frames(1);
    EXPECT_FALSE(game().player[0]);
    EXPECT_FALSE(game().enemy[0]);
    EXPECT_EQ(positions.PlayerOri()->ChildCount(), 0u);
    EXPECT_EQ(positions.MonsterOri()->ChildCount(), 0u);
}

// The 20 sprites lie in groups of five, one for each layer, and backgrounds count from 0, so
// background 2 starts at 2 x 5 = 10.
TEST_F(StageTest, BackgroundTwoShowsSpritesTenToFourteen) {
    EntityPosManager& positions = *EntityPosManager::I();
    ASSERT_EQ(positions.bgSprites.size(), 20u);
    positions.SwitchBackground(2);
    ASSERT_EQ(positions.bgImgs.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(positions.bgImgs[i]->sprite, positions.bgSprites[10 + i]);
    EXPECT_EQ(positions.bgImgs[0]->sprite->name, "Background_2_0");
}

TEST_F(StageTest, TheSlideInTakesFiveSecondsAndThenStopsTheBackground) {
    EntityPosManager& positions = *EntityPosManager::I();
    bool done = false;
    PerformanceManager::I()->PlayBattleStartAnim([&] { done = true; }, true);
    // The sides are moved out by 20 at once, before any frame runs, so they do not appear in place
    // first.
    EXPECT_EQ(positions.PlayerOri()->GetTransform().Position().x, -20);
    EXPECT_EQ(positions.MonsterOri()->GetTransform().Position().x, 20);
    EXPECT_TRUE(positions.bgMoves[0]->isEnable);
    // 5 s are 250 frames: after 249 the slide must still be running, and the two further frames
    // leave one spare for rounding.
    Frames(249);
    EXPECT_FALSE(done);
    EXPECT_TRUE(positions.bgMoves[4]->isEnable);
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(positions.PlayerOri()->GetTransform().LocalPosition().x, 0);
    EXPECT_EQ(positions.MonsterOri()->GetTransform().LocalPosition().x, 0);
    for (const auto& layer : positions.bgMoves) EXPECT_FALSE(layer->isEnable);
}

// The design screen of 1080 x 1920 has size 10, a half width of 5.625. At 1080 x 2340 keeping that
// width needs 5.625 x 2340 / 1080 = 12.19. The size is adjusted during a frame, so one runs after
// each change.
TEST_F(StageTest, TheCameraKeepsTheDesignWidthOnANarrowScreen) {
    engine->App().SetScreenSize(1080, 2340);
    Frames(1);
    EXPECT_NEAR(platform::Camera::Main(*engine)->orthographicSize, 12.19f, 0.01f);
    engine->App().SetScreenSize(1080, 1920);
    Frames(1);
    EXPECT_FLOAT_EQ(platform::Camera::Main(*engine)->orthographicSize, 10);
}

TEST_F(StageTest, ASceneChangeDestroysTheFightersAndLeavesEverySlotEmpty) {
    Fighter(Monster(1, Stats(1000, 0, 0, 0)), true);
    Fighter(Monster(2, Stats(1000, 0, 0, 0)), false);
    ASSERT_TRUE(engine->Scenes().Load("Lobby"));
    // The slots are not cleared by hand here: they hold handles, which read as empty once the
    // fighters are destroyed.
    Frames(1);
    for (const auto& slot : game().player) EXPECT_FALSE(slot);
    for (const auto& slot : game().enemy) EXPECT_FALSE(slot);
    // The stage reads them as empty too, and the next battle scene starts from the kept managers.
    EXPECT_TRUE(std::none_of(BattleStage::I()->player().begin(), BattleStage::I()->player().end(),
                             [](const auto& s) { return s.Alive(); }));
    // The managers survive the change, so a second load must find the parents free of the earlier
    // fighters.
    ASSERT_TRUE(engine->Scenes().Load(BattleScene::kSceneName));
    EXPECT_EQ(EntityPosManager::I()->PlayerOri()->ChildCount(), 0u);
}

TEST_F(StageTest, EffectsComeFromTheirPoolsAndAKindWithoutAPoolIsLogged) {
    game::PoolManager& pools = *game::PoolManager::I();
    EXPECT_EQ(pools.Pools.size(), 10u);
    platform::SceneObject* effect = pools.Spawn(PoolType::技能1, {1, 2, 3}, 2);
    ASSERT_NE(effect, nullptr);
    // The depth is dropped: the effect asked for at z 3 is placed at z 0.
    EXPECT_EQ(effect->GetTransform().Position(), (platform::Vector3{1, 2, 0}));
    EXPECT_TRUE(effect->ActiveSelf());
    // 101 frames are 2.02 s, just past the lifetime of 2 s. The effect is switched off and not
    // destroyed, so the pointer can still be used.
    Frames(101);
    EXPECT_FALSE(effect->ActiveSelf());
    // Removing the pool provokes the missing case, which gives null and one error line instead of
    // an exception.
    pools.Pools.erase(PoolType::中毒);
    EXPECT_EQ(pools.Spawn(PoolType::中毒, {}, 2), nullptr);
    EXPECT_EQ(console.Count(platform::LogLevel::Error, "No effect pool of kind 9"), 1u);
}

}  // namespace
}  // namespace battle_test
