/*
 * Checks how buffs are applied, ticked, refreshed and ended on one enemy monster. Tests hand
 * models to the stage's BuffManager and then step frames. The manager's clock drives ticks and
 * expiry, while the bearer's own buffers and icon pool must stay in step with it. A buff's stat
 * change is made by whoever applies it and undone only by its end action, so the tests watch
 * closely which ways of losing a buff run that action.
 */
#include "game/shell/battle/BufferItemView.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

class BuffTest : public BattleTest {
public:
    BuffTest() : bearer(Spawn(Monster(1, Stats(10000, 0, 0, 0)), false)) {}

    BuffManager& buffs() { return stage->Buffs(); }

    // Applies an ATK buff of `n` as a buff node does: the change first, its reversal as end action.
    void ApplyAtk(int32_t n, int32_t totalTime = 10) {
        // The order matters on a second application: adding 50 gives 100 for a moment, then
        // AddBuffer runs the old buff's end action and brings it back to 50.
        bearer.BuffData.ATK += n;
        auto model = MakeBuff(10008, bearer, totalTime);
        model->completeAction = [b = platform::Handle<GameEntity>(bearer), n] { b->BuffData.ATK -= n; };
        buffs().AddBuffer(model);
    }

    // Reads the icon through at(), which throws if the bearer does not carry the buff, so call it
    // only while the buff is on.
    float Fill(int32_t buffId) { return bearer.buffers.at(buffId)->icon->FillAmount(); }

    GameEntity& bearer;
};

TEST_F(BuffTest, ReapplyingRunsTheOldEndActionSoTheStatStaysOneApplicationAndItsLifeRestarts) {
    ApplyAtk(50);
    Frames(10, 0.5f);  // 5 s
    ApplyAtk(50);
    EXPECT_EQ(bearer.BuffData.ATK, 50);
    EXPECT_EQ(bearer.buffers.size(), 1u);
    EXPECT_EQ(bearer.bufferPool->SpawnedCount(), 1u);
    // The clock is now at 14.5 s, past the first application's end at 10 s, so a surviving buff
    // proves that its life restarted at 5 s.
    Frames(19, 0.5f);  // 9.5 s after the refresh
    EXPECT_EQ(bearer.BuffData.ATK, 50);
    Frames(1, 0.5f);
    EXPECT_EQ(bearer.BuffData.ATK, 0);
    EXPECT_TRUE(bearer.buffers.empty());
    EXPECT_EQ(bearer.bufferPool->SpawnedCount(), 0u);
}

TEST_F(BuffTest, TheIconDrainsAndTheBuffEndsInTheFirstFrameAtOrAfterItsEnd) {
    // Starting the clock at 10 shows that a buff's life counts from the moment it is added: this
    // one ends at 13, and at 11.5 half of its 3 s is left.
    buffs().timer = 10;
    ApplyAtk(30, 3);
    ASSERT_EQ(bearer.bufferPool->SpawnedCount(), 1u);
    EXPECT_EQ(Fill(10008), 1);
    Frames(3, 0.5f);
    EXPECT_FLOAT_EQ(Fill(10008), 0.5f);
    Frames(2, 0.5f);  // 12.5
    EXPECT_EQ(bearer.BuffData.ATK, 30);
    Frames(1, 0.5f);  // 13.0
    EXPECT_EQ(bearer.BuffData.ATK, 0);
    EXPECT_FALSE(bearer.HasBuff(10008));
    EXPECT_EQ(bearer.bufferPool->SpawnedCount(), 0u);
    // The icon goes back to the pool for reuse instead of being destroyed.
    EXPECT_EQ(bearer.bufferPool->IdleCount(), 1u);
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Info, "添加Buff:10008"), 1u);
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Info, "移除Buff:10008"), 1u);
}

TEST_F(BuffTest, AFiveSecondBuffTickingEverySecondTicksFiveTimesTheLastInItsEndFrame) {
    int ticks = 0;
    auto model = MakeBuff(10007, bearer, 5, 1);
    model->action = [&ticks] { ++ticks; };
    buffs().AddBuffer(model);
    // Steps of 0.25 s add up exactly in binary floating point, so the 20th frame lands on 5.0 and
    // both the last tick and the end fall in it.
    Frames(19, 0.25f);  // 4.75 s
    EXPECT_EQ(ticks, 4);
    Frames(1, 0.25f);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(bearer.HasBuff(10007));
    Frames(8, 0.25f);
    EXPECT_EQ(ticks, 5);
}

TEST_F(BuffTest, ARemovalDuringTheWalkPassesNoBuffOverAndBuffsEndingTogetherAllEnd) {
    // The first buff ends, the second is taken away by the first's tick, the third and fourth end in the
    // same frame: both are still examined.
    std::vector<int32_t> ended;
    // An interval of 0 makes this buff tick in the very first frame, before it ends there, so the
    // removal happens in the middle of the walk.
    auto first = MakeBuff(1, bearer, 1, 0);
    auto second = MakeBuff(2, bearer, 1);
    auto third = MakeBuff(3, bearer, 1);
    auto fourth = MakeBuff(4, bearer, 1);
    first->action = [&] { buffs().RemoveBuffer(bearer.InstanceId(), second); };
    for (auto* model : {&first, &second, &third, &fourth}) {
        (*model)->completeAction = [&ended, id = (*model)->Buff_Id] { ended.push_back(id); };
        buffs().AddBuffer(*model);
    }
    Frames(1, 1.0f);
    // Buff 2 is absent because taking it away with RemoveBuffer does not run its end action.
    EXPECT_EQ(ended, (std::vector<int32_t>{1, 3, 4}));
    // The bearer's entry stays in the map with an empty list.
    EXPECT_TRUE(buffs().bufferEvents[bearer.InstanceId()]->empty());
    EXPECT_TRUE(bearer.buffers.empty());
}

TEST_F(BuffTest, NothingAgesWhileStoppedAndTheClockNeverResets) {
    int ticks = 0;
    auto model = MakeBuff(10007, bearer, 1, 1);
    model->action = [&ticks] { ++ticks; };
    buffs().AddBuffer(model);
    buffs().isStart = false;
    Frames(10, 0.5f);
    EXPECT_EQ(buffs().timer, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(bearer.HasBuff(10007));
    buffs().isStart = true;
    Frames(2, 0.5f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(bearer.HasBuff(10007));
    EXPECT_EQ(buffs().timer, 1);
}

TEST_F(BuffTest, ADestroyedBearersEntryGoesOnTheNextWalkWithoutEndActions) {
    int ended = 0;
    auto model = MakeBuff(10008, bearer, 1);
    model->completeAction = [&ended] { ++ended; };
    buffs().AddBuffer(model);
    // The key is saved now because the bearer reference dangles once the object is destroyed.
    const int32_t key = bearer.InstanceId();
    engine->Destroy(bearer.GetSceneObject());
    Frames(1);  // destroyed at the end of this frame
    EXPECT_TRUE(buffs().bufferEvents.ContainsKey(key));
    Frames(100);
    EXPECT_FALSE(buffs().bufferEvents.ContainsKey(key));
    EXPECT_EQ(ended, 0);
}

TEST_F(BuffTest, DeathDropsTheBuffsWithoutEndActionsAndTheChangesStay) {
    GameEntity& attacker = Spawn(Monster(2, Stats(100, 0, 0, 0, 0, -1)), true);
    // A second living enemy keeps the side from being wiped out by the bearer's death.
    Spawn(Monster(3, Stats(100, 0, 0, 0)), false);
    ApplyAtk(40);
    bearer.Hert(attacker, 20000);
    EXPECT_EQ(bearer.BuffData.ATK, 40);
    EXPECT_FALSE(bearer.HasBuff(10008));
    // No frame has run since the hit, so the manager still holds the entry although the bearer has
    // already dropped its buffs.
    EXPECT_TRUE(buffs().bufferEvents.ContainsKey(bearer.InstanceId()));
}

}  // namespace
}  // namespace battle_test
