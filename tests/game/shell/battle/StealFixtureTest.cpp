/*
 * Runs the steal skill graph from a seeded random draw on the battle stage through to the fixture
 * server's journal. The sign-in comes first, because the message has to reach the server as
 * alice's. The records, the role and the two fighters then give the graph a level 1 skill, a thief
 * and one living enemy to pick. The skill is cast twice, once with a draw just past the limit and
 * once with a draw on it, and the journal must end up with a single message.
 */
#include "game/data/config/rows/Skill.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/SkillGraph.h"
#include "game/shell/battle/SkillManager.h"
#include "game/shell/battle/SkillNodes.h"
#include "tests/game/shell/battle/BattleFixture.h"
#include "tests/game/shell/battle/SeededDraw.h"
#include "tests/tools/fixture_server/FixtureTestSupport.h"

namespace battle_test {
namespace {

// A successful steal on a client signed in to the fixture game server: the server receives the
// one-way message Steal without arguments.
class StealFixtureTest : public fixture::testing::FixtureTest {};

TEST_F(StealFixtureTest, ASuccessfulStealSendsTheOneWayMessageAndAFailedOneNothing) {
    auto reply = LogIn("alice");
    ASSERT_NE(reply, nullptr);
    auto& stage = engine->CreateObject("Stage").AddComponent<LocalBattleStage>();
    BattleRecords& records = engine->Service<BattleRecords>();
    records.tables = &TestTables();
    records.player = std::make_shared<Ashgrove::UserinfoData>();
    auto role = std::make_shared<Ashgrove::RoleData>();
    role->SetRid(1009);
    role->SetLevel(1);
    role->SetSkills(std::string("[1,1,1]"));
    records.player->roles_data.Set(1009, role);
    GameEntity& thief = *stage.AddFighter(Role(1009, Stats(1000, 0, 0, 0)), true, 1);
    stage.AddFighter(Monster(2001, Stats(1000, 0, 0, 0)), false, 1);
    // The game's own steal graph: a random living enemy, then the steal.
    BattleAssets::Register(engine->Assets().Data());
    engine->Assets().AddText("技能数据/131",
                             platform::Resources(TESSERA_ASSETS_DIR).LoadText("技能数据/131")->text);
    auto graph = engine->Assets().Data().Load<Graphs::SkillGraph>("技能数据/131");
    ASSERT_NE(graph, nullptr);

    SeedNextDraw(*engine, 1, 10001, 506);  // 505 in 10000 at skill level 1: 506 fails
    graph->root->PlaySkill(thief, TestTables().TBSkill[131]);
    // 505 is the highest draw that still succeeds, so the two casts sit on either side of the
    // limit.
    SeedNextDraw(*engine, 1, 10001, 505);
    graph->root->PlaySkill(thief, TestTables().TBSkill[131]);
    // The failed cast ran first, so a message from it would break the count of one below.
    ASSERT_TRUE(Until([&] { return !server->Journal().Of(fixture::FixtureJournal::Kind::OneWay).empty(); }));
    const auto oneWay = server->Journal().Of(fixture::FixtureJournal::Kind::OneWay);
    ASSERT_EQ(oneWay.size(), 1u);
    EXPECT_EQ(oneWay[0].number, 322);
    EXPECT_EQ(oneWay[0].account, "alice");
    EXPECT_TRUE(oneWay[0].values.empty());
    // The failed cast writes its line to the stage log too, hence two.
    EXPECT_EQ(std::count_if(stage.log.begin(), stage.log.end(),
                            [](const std::string& line) { return line.find("偷窃") != std::string::npos; }),
              2);
}

}  // namespace
}  // namespace battle_test
