#include "game/shell/battle/StageBattle.h"
#include "platform/engine/TemporaryFolder.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

// The seeded battle on the real stage with the game's assets and skill graphs.
StageBattle::Result Fight(uint32_t seed, std::vector<std::string>& texts) {
    platform::TemporaryFolder folder{"tessera-stage-battle"};
    platform::ScopedConsoleCapture console;
    platform::EngineOptions options;
    options.persistentDataPath = folder.Path() / "persistent";
    options.assetsRoot = TESSERA_ASSETS_DIR;
    platform::Engine engine(std::move(options));
    engine.Service<BattleRecords>().tables = &TestTables();
    StageBattle::SetUp(engine, seed);
    const StageBattle::Result result = StageBattle::RunToEnd(engine, 1.0f / 60, 600);
    // Instance ids and the data folder differ from run to run; everything else is the battle's own.
    for (const auto& line : console.Lines()) {
        if (line.text.find("INSID:") == std::string::npos &&
            line.text.find(folder.Path().string()) == std::string::npos) {
            texts.push_back(line.text);
        }
    }
    return result;
}

TEST(StageBattleTest, ASeededBattleWithSkillGraphsEndsAndReplaysIdentically) {
    std::vector<std::string> first, second;
    const StageBattle::Result a = Fight(42, first);
    const StageBattle::Result b = Fight(42, second);
    ASSERT_TRUE(a.ended);
    EXPECT_GT(a.totalDamage, 0);
    EXPECT_EQ(a.victory, b.victory);
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.totalDamage, b.totalDamage);
    EXPECT_EQ(first, second);
    // The roles' opening skills were played from their graphs.
    for (const char* skill : {"释放技能:100", "释放技能:103", "释放技能:106", "释放技能:109"}) {
        EXPECT_NE(std::find(first.begin(), first.end(), skill), first.end()) << skill;
    }
}

}  // namespace
}  // namespace battle_test
