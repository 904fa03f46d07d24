/*
 * Runs a whole skirmish on a fresh engine and compares everything recorded, to show that the seed
 * and the frame time alone decide a battle.
 */
#include "game/shell/battle/Skirmish.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

struct Outcome {
    std::vector<std::string> log;
    std::vector<bool> ends;
    int64_t totalDamage;
    double seconds;
};

// Each call builds its own engine and stage, so two fights share only the constant tables. The
// results are copied out before the engine goes.
Outcome Fight(uint32_t seed) {
    platform::TestEngine engine;
    engine->Service<BattleRecords>().tables = &TestTables();
    auto& stage = engine->CreateObject("Stage").AddComponent<LocalBattleStage>();
    Skirmish::SetUp(stage, seed);
    const double seconds = Skirmish::RunToEnd(stage, 1.0f / 60, 600);
    return {stage.log, stage.gameEnds, stage.TotalDamage, seconds};
}

TEST(DeterminismTest, OneSeedAndFrameTimeReplayTheSameBattle) {
    const Outcome first = Fight(42);
    const Outcome second = Fight(42);
    ASSERT_FALSE(first.ends.empty()) << "the battle did not end within 600 s";
    EXPECT_GT(first.log.size(), 100u);
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.ends, second.ends);
    EXPECT_EQ(first.totalDamage, second.totalDamage);
    // Exact equality is intended even for a double, since identical steps give identical sums.
    EXPECT_EQ(first.seconds, second.seconds);
    // Another seed is another battle.
    EXPECT_NE(Fight(43).log, first.log);
}

}  // namespace
}  // namespace battle_test
