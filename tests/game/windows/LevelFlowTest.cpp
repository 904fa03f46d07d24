// The level flow against the fixture: the enemies of each level kind, the victory road of each kind
// with its request, result window and local changes, the failures that open nothing, the defeat dialog
// and the tower's clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "game/data/config/Tables.h"
#include "game/data/records/AshgroveHashProto.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/levels/BoosLevel.h"
#include "game/shell/levels/EverydayLevel.h"
#include "game/shell/levels/NormolLevel.h"
#include "game/shell/levels/UndergroundLevel.h"
#include "game/windows/UI_Game.h"
#include "game/windows/UI_Main.h"
#include "platform/engine/Random.h"
#include "platform/ui/Image.h"

namespace game::testing {
namespace {

using SrcFramework::GameEntity;
using SrcFramework::GameManager;
using SrcFramework::NumericalBase;

std::vector<int32_t> EnemyIds() {
    std::vector<int32_t> ids;
    for (const auto& slot : GameManager::I()->enemy) ids.push_back(slot ? slot->dataConfig->EntityId : 0);
    return ids;
}

std::shared_ptr<const cfg::Level> LevelRow(int32_t id) {
    return Global::tables().TBLevel.Get(id);
}

class LevelFlowTest : public LevelTest {};

TEST_F(LevelFlowTest, EnemiesOfEachKind) {
    ASSERT_TRUE(Enter());
    // A stage: its monsters by position at its monster level.
    NormolLevel::Create(LevelRow(1))->Start();
    ASSERT_TRUE(BattleBuilt());
    EXPECT_EQ(EnemyIds(), (std::vector<int32_t>{2001, 2002, 2001, 0}));
    auto& gm = *GameManager::I();
    EXPECT_EQ(gm.enemy[1]->PanelData, gm.enemy[1]->dataConfig->GetPanelData(3));
    EXPECT_EQ(gm.player[0]->dataConfig->EntityId, 1001);
    EXPECT_EQ(gm.player[1]->dataConfig->EntityId, 1003);

    // A boss: three soldiers and the boss at the boss's level, the boss's HP bar red.
    BoosLevel::Create(Global::tables().TBBoos.Get(3000))->Start();
    ASSERT_TRUE(Frames(50, [] { return GameManager::I()->enemy[3] != nullptr; }));
    EXPECT_EQ(EnemyIds(), (std::vector<int32_t>{2001, 2001, 2001, 3000}));
    EXPECT_EQ(gm.enemy[3]->PanelData, gm.enemy[3]->dataConfig->GetPanelData(5));
    auto fill = [](GameEntity& fighter) {
        return fighter.bar_Hp->GetSceneObject().FindChild("Fill")->GetComponent<platform::ui::Image>()->color;
    };
    EXPECT_EQ(fill(*gm.enemy[3]), platform::Color::Red());
    EXPECT_EQ(fill(*gm.enemy[0]), platform::Color::White());

    // The daily dungeon: four of the first four monsters at the account's level (12).
    EverydayLevel::Create(0, 2)->Start();
    ASSERT_TRUE(Frames(50, [] {
        return GameManager::I()->enemy[3] && GameManager::I()->enemy[3]->dataConfig->EntityId < 3000;
    }));
    for (int32_t id : EnemyIds()) EXPECT_TRUE(id >= 2001 && id <= 2004) << id;
    EXPECT_EQ(gm.enemy[2]->PanelData, gm.enemy[2]->dataConfig->GetPanelData(12));

    // The tower: the first monster at level 1 with 88 to 100 % of the tier's stats, HP full of the total.
    auto tower = UndergroundLevel::Create(10);
    tower->Start();
    ASSERT_TRUE(Frames(
        50, [] { return GameManager::I()->enemy[3] && GameManager::I()->enemy[3]->BuffData.MaxHP > 0; }));
    for (const auto& slot : gm.enemy) {
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->dataConfig->EntityId, 2001);
        EXPECT_GE(slot->BuffData.ATK, tower->m_Numeric.ATK * 88 / 100);
        EXPECT_LE(slot->BuffData.ATK, tower->m_Numeric.ATK);
        EXPECT_EQ(slot->HP, slot->TotalData().MaxHP);
        EXPECT_EQ(slot->bar_Hp->MaxValue(), static_cast<float>(slot->HP));
    }
}

TEST(UndergroundStatsTest, TierStatsInSinglePrecision) {
    const struct {
        int32_t tier;
        NumericalBase stats;
    } cases[] = {
        {1, {4600, 240, 276, 102, 138, 500, 1500}},
        {10, {147420, 7691, 8845, 120, 4422, 500, 1500}},
    };
    for (const auto& c : cases) EXPECT_EQ(UndergroundLevel::TierStats(c.tier), c.stats) << c.tier;
}

TEST_F(LevelFlowTest, TowerFactorsReplayWithTheSeed) {
    ASSERT_TRUE(Enter());
    auto factors = [&](uint32_t seed) {
        platform::Random::Of(*game.scene.engine).InitState(seed);
        UndergroundLevel::Create(3)->Start();
        EXPECT_TRUE(Frames(
            50, [] { return GameManager::I()->enemy[3] && GameManager::I()->enemy[3]->BuffData.MaxHP > 0; }));
        std::vector<int32_t> hp;
        for (const auto& slot : GameManager::I()->enemy) hp.push_back(slot ? slot->BuffData.MaxHP : 0);
        return hp;
    };
    EXPECT_EQ(factors(7), factors(7));
}

// The victories of every kind: the request, the result cards and the local and column changes.
TEST_F(LevelFlowTest, VictoriesSendTheirRequestAndOpenTheResult) {
    ASSERT_TRUE(Enter());
    auto& player = *Global::player();
    auto win = [&](const std::shared_ptr<BaseLevel>& level) {
        level->Start();
        // The battle stands once the HUD replaced the last result.
        EXPECT_TRUE(Frames(50, [&] { return !WinShown() && Shown<UI_Game>(); }));
        EXPECT_TRUE(BattleBuilt());
        EndBattle(true);
        EndBattle(false);  // the first outcome counts
        return game.Until([&] { return WinShown(); });
    };
    auto cards = [&] {
        game.Turn();
        return Cards(UIComponent::GetPanel<UI_Win>()->RewardOri);
    };

    // First clear of level 1 (Level_id 1): diamonds, then Level_id and Battlelevel one up and sent.
    ASSERT_TRUE(win(NormolLevel::Create(LevelRow(1))));
    EXPECT_EQ(Sent(289), (std::vector<std::vector<int32_t>>{{1}}));
    EXPECT_EQ(cards(), (std::vector<std::string>{"800", "60", "150", "equip Lv1", "5"}));
    EXPECT_EQ(player.level_data->Level_id(), 2);
    EXPECT_EQ(player.offline_data->Battlelevel(), 2);
    ASSERT_TRUE(game.Until([&] { return Columns().size() == 2; }));
    EXPECT_EQ(Columns(), (std::vector<std::pair<int32_t, int32_t>>{{9096, 2}, {10096, 2}}));

    // A replay of level 0: no diamonds, no progress.
    ASSERT_TRUE(win(NormolLevel::Create(LevelRow(0))));
    EXPECT_EQ(cards(), (std::vector<std::string>{"500", "100", "equip Lv1", "5"}));
    EXPECT_EQ(player.level_data->Level_id(), 2);

    // Boss 3004 (rewards 0_500 and 2_30): material spent; Boos_id 2 becomes 5, 7 stays.
    const auto boss = std::make_shared<const cfg::Boos>(3004, 2001, "测试首领", 5, "Prop_1057", 1057,
                                                        cfg::StringList{"0_500", "2_30"}, 0, 100);
    for (const int32_t before : {2, 7}) {
        player.level_data->SetBoos_id(before);
        const int32_t held = player.props_data[1057]->Count();
        ASSERT_TRUE(win(BoosLevel::Create(boss)));
        EXPECT_EQ(cards(), (std::vector<std::string>{"500", "30"}));
        EXPECT_EQ(player.props_data.ContainsKey(1057) ? player.props_data[1057]->Count() : 0, held - 1);
        EXPECT_EQ(player.level_data->Boos_id(), before == 2 ? 5 : 7);
    }
    EXPECT_EQ(Sent(290), (std::vector<std::vector<int32_t>>{{3004}, {3004}}));

    // The coin dungeon at difficulty 3: 30000 coins, one entry spent.
    ASSERT_TRUE(win(EverydayLevel::Create(0, 3)));
    EXPECT_EQ(cards(), (std::vector<std::string>{"30000"}));
    EXPECT_EQ(player.dungeons->Coin_count(), 1);
    EXPECT_EQ(Sent(316), (std::vector<std::vector<int32_t>>{{0, 3}}));

    // A tower tier: ticket spent, tier up (local only), time scale 1.
    game.scene.engine->Time().SetTimeScale(3);
    ASSERT_TRUE(win(UndergroundLevel::Create(2)));
    EXPECT_EQ(cards(), (std::vector<std::string>{"10000", "500", "1000"}));
    EXPECT_EQ(player.props_data[1060]->Count(), 1);
    EXPECT_EQ(player.Tier_num(), 1);
    EXPECT_EQ(game.scene.engine->Time().TimeScale(), 1);

    const std::vector<std::pair<int32_t, int32_t>> columns = {
        {9096, 2},
        {10096, 2},
        {static_cast<int32_t>(AshgroveHashProto::LEVEL_BOOS_ID), 5},
        {static_cast<int32_t>(AshgroveHashProto::DUNGEON_COIN_COUNT), 1}};
    ASSERT_TRUE(game.Until([&] { return Columns().size() == columns.size(); }));
    EXPECT_EQ(Columns(), columns);
}

TEST_F(LevelFlowTest, ATimeOutOrAFailureCodeOpensNothing) {
    ASSERT_TRUE(Enter());
    auto& console = game.scene.Console();
    // No answer: "超时" once the request's time has passed; the battle stays paused.
    server->ScriptDrop(289);
    NormolLevel::Create(LevelRow(1))->Start();
    ASSERT_TRUE(BattleBuilt());
    EndBattle(true);
    ASSERT_TRUE(
        game.Until([&] { return !server->Journal().Of(fixture::FixtureJournal::Kind::Dropped).empty(); }));
    clock->Advance(5001);
    ASSERT_TRUE(game.Until([&] { return console.Contains("超时"); }));
    EXPECT_FALSE(WinShown());
    EXPECT_TRUE(GameManager::I()->GamePause);
    EXPECT_TRUE(Shown<UI_Game>());
    // A failure code: its line, no window, no progress.
    server->ClearScript(289);
    server->ScriptReply(289, {platform::Boxed::From(int32_t{-3})});
    NormolLevel::Create(LevelRow(1))->Start();
    ASSERT_TRUE(BattleBuilt());
    EndBattle(true);
    ASSERT_TRUE(game.Until([&] { return Sent(289).size() == 2; }));
    ASSERT_TRUE(game.Until([&] { return console.Contains("未知错误"); }));
    game.Turn();
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(Global::player()->level_data->Level_id(), 1);
}

TEST_F(LevelFlowTest, DefeatShowsTheDialogAndGoesBackToTheLobby) {
    ASSERT_TRUE(Enter());
    game.scene.engine->Settings().SetInt(UI_Game::kTimeScaleKey, 2);
    NormolLevel::Create(LevelRow(1))->Start();
    ASSERT_TRUE(BattleBuilt());
    EXPECT_EQ(game.scene.engine->Time().TimeScale(), 2);
    EndBattle(false);
    EndBattle(true);  // ignored: the defeat came first
    game.Turn();
    ASSERT_TRUE(game.DialogShown());
    EXPECT_EQ(game.DialogText(), "战斗失败, 请提高角色战斗力后在进行尝试!");
    EXPECT_EQ(game.DialogTitle(), "");
    Click(game.toasts->Dialog_Ok_Btn);
    game.Turn();
    EXPECT_EQ(game.scene.engine->Scenes().ActiveSceneName(), "Lobby");
    EXPECT_TRUE(Shown<UI_Main>());
    EXPECT_EQ(game.scene.engine->Time().TimeScale(), 1);
    game.Turn();
    EXPECT_TRUE(Sent(289).empty());
}

TEST_F(LevelFlowTest, TheTowerClockShowsItsDialogAfter180GameSeconds) {
    ASSERT_TRUE(Enter());
    game.scene.engine->Settings().SetInt(UI_Game::kTimeScaleKey, 3);
    auto tower = UndergroundLevel::Create(1);
    tower->Start();
    ASSERT_TRUE(BattleBuilt());
    const double start = game.scene.engine->Time().UnscaledTime();
    // The meters held still, so that nobody dies before the limit.
    ASSERT_TRUE(Frames(4000, [&] {
        GameManager::I()->GamePause = true;
        return game.DialogShown();
    }));
    EXPECT_EQ(game.DialogText(), "战斗失败, 超出战斗时间!");
    // A third of the game time in real time; each of the clock's seconds is a whole number of frames
    // (17 of 0.06 s), so the 180 of them come a little late.
    EXPECT_NEAR(game.scene.engine->Time().UnscaledTime() - start, 60, 1.5);
    EXPECT_EQ(UIComponent::GetPanel<UI_Game>()->LevelName_Text->text, "剩余时间0秒");
    EXPECT_FALSE(tower->IsEnd());
    EXPECT_EQ(tower->startTime, 180);
}

}  // namespace
}  // namespace game::testing
