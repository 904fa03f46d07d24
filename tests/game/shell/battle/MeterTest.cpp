#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

class MeterTest : public BattleTest {
protected:
    // A monster of action speed 500 alone on the field: its attacks find nobody and change nothing.
    GameEntity& Runner() { return Spawn(Monster(1, Stats(1000, 10, 0, 500)), false); }
};

TEST_F(MeterTest, SpeedFiveHundredAttacksOnTheTwentyFirstStepAndTheSkillMeterFillsFourTimesSlower) {
    GameEntity& runner = Runner();
    Frames(1);  // the meters start with the entity; their first step comes 0.02 s later
    Frames(19);
    EXPECT_EQ(runner.ActionValue, 9500);
    EXPECT_EQ(runner.SkillEnergy, 19 * 125);
    Frames(1);
    EXPECT_EQ(runner.ActionValue, 10000);
    EXPECT_EQ(stage->QueuedActions(), 0u);
    Frames(1);
    EXPECT_EQ(runner.ActionValue, 0);
    EXPECT_EQ(stage->QueuedActions(), 1u);
    EXPECT_EQ(runner.bar_Action->Value(), 0);
    // The frame that runs the queued attack holds the meters (the stage is between actions).
    const int32_t skill = runner.SkillEnergy;
    Frames(1);
    EXPECT_EQ(runner.SkillEnergy, skill);
    EXPECT_EQ(stage->QueuedActions(), 0u);
    // A full skill meter releases the skill (a monster queues its hit) and empties.
    runner.SkillEnergy = 10000;
    Frames(1);
    EXPECT_EQ(runner.SkillEnergy, 0);
    EXPECT_EQ(runner.bar_Skill->Value(), 0);
    EXPECT_EQ(stage->QueuedActions(), 1u);
}

TEST_F(MeterTest, AStunHoldsBothMetersButAFullMeterStillFires) {
    GameEntity& runner = Runner();
    Frames(21);
    ASSERT_EQ(runner.ActionValue, 10000);
    stage->Buffs().AddBuffer(MakeBuff(GameEntity::kStunBuff, runner));
    const int32_t skill = runner.SkillEnergy;
    Frames(1);
    EXPECT_EQ(runner.ActionValue, 0);
    EXPECT_EQ(stage->QueuedActions(), 1u);
    Frames(10);
    EXPECT_EQ(runner.ActionValue, 0);
    EXPECT_EQ(runner.SkillEnergy, skill);
}

TEST_F(MeterTest, NoStepWhilePausedOrWaitingBetweenActions) {
    GameEntity& runner = Runner();
    Frames(5);
    const int32_t before = runner.ActionValue;
    stage->GamePause_ = true;
    Frames(10);
    EXPECT_EQ(runner.ActionValue, before);
    stage->GamePause_ = false;
    stage->isCanExce_ = false;
    Frames(10);
    EXPECT_EQ(runner.ActionValue, before);
    stage->isCanExce_ = true;
    Frames(1);
    EXPECT_EQ(runner.ActionValue, before + 500);
}

TEST_F(MeterTest, AStepWaitsForTheFirstFrameAtOrAfterItsEndAndTakesOnePerFrame) {
    struct Case {
        float dt;
        float timeScale;
        int frames;
        int32_t expected;
    };
    // 1/60 s frames: a step every second frame; 0.05 s frames, or 0.02 s at three times the speed:
    // still one step per frame; half speed: a step every second frame.
    const Case cases[] = {{1.0f / 60, 1, 21, 10 * 500},
                          {0.05f, 1, 11, 10 * 500},
                          {0.02f, 1, 11, 10 * 500},
                          {0.02f, 3, 11, 10 * 500},
                          {0.02f, 0.5f, 21, 10 * 500}};
    for (const Case& c : cases) {
        engine->Time().SetTimeScale(c.timeScale);
        GameEntity& runner = Runner();
        Frames(c.frames, c.dt);
        EXPECT_EQ(runner.ActionValue, c.expected) << c.dt << " x" << c.timeScale;
        engine->Destroy(runner.GetSceneObject());
        stage->enemySlots.assign(LocalBattleStage::kSlots, nullptr);
        Frames(1);
    }
}

}  // namespace
}  // namespace battle_test
