// The boss and tower levels started from their windows' buttons against the fixture: the boss fight
// from the challenge button to the result and the boss progress, and a tower floor from its tier cell,
// its enemies at the full HP of the tier's stats, to the result and the next tier.

#include <gtest/gtest.h>

#include "LevelScene.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "game/windows/UI_Boos.h"
#include "game/windows/UI_Underground.h"
#include "game/windows/UI_Win.h"

namespace game::testing {
namespace {

using SrcFramework::GameManager;

class BossLevelStartTest : public LevelTest {
protected:
    int32_t Held(int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Global::player()->props_data.TryGetValue(pid, stack) && stack ? stack->Count() : 0;
    }
    bool Win() {
        EndBattle(true);
        return game.Until([&] { return WinShown(); });
    }
};

TEST_F(BossLevelStartTest, TheChallengeButtonFightsTheSelectedBoss) {
    ASSERT_TRUE(Enter());
    auto& boss = *UIComponent::OpenUI<UI_Boos>();
    game.Turn();
    ASSERT_EQ(Held(1057), 2);
    ASSERT_TRUE(Click(boss.ChallengeBtn));
    ASSERT_TRUE(BattleBuilt());
    ASSERT_TRUE(Frames(50, [] { return GameManager::I()->enemy[3] != nullptr; }));
    EXPECT_EQ(GameManager::I()->enemy[3]->dataConfig->EntityId, 3000);
    EXPECT_EQ(Held(1057), 2);  // taken after the victory only
    ASSERT_TRUE(Win());
    EXPECT_EQ(Sent(290), (std::vector<std::vector<int32_t>>{{3000}}));
    EXPECT_EQ(Held(1057), 1);
    EXPECT_EQ(Global::player()->level_data->Boos_id(), 1);
}

TEST_F(BossLevelStartTest, ATierCellFightsThatTierWithEnemiesAtFullHp) {
    server->World().Change("hero", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        player.SetTier_num(10);
    });
    ASSERT_TRUE(Enter());
    auto& tower = *UIComponent::OpenUI<UI_Underground>();
    game.Turn();
    const auto cells = tower.TierOri->Children();
    ASSERT_EQ(cells.size(), 10u);
    ASSERT_TRUE(Click(cells[9]->GetComponent<TierItem>()->ClickBtn));
    ASSERT_TRUE(BattleBuilt());
    ASSERT_TRUE(Frames(
        50, [] { return GameManager::I()->enemy[3] && GameManager::I()->enemy[3]->BuffData.MaxHP > 0; }));
    // Tier 10's MaxHP is 147420; each enemy has 88 to 100 % of it and starts full.
    for (const auto& enemy : GameManager::I()->enemy) {
        ASSERT_TRUE(enemy);
        EXPECT_GE(enemy->TotalData().MaxHP, 147420 * 88 / 100);
        EXPECT_EQ(enemy->HP, enemy->TotalData().MaxHP);
        EXPECT_EQ(enemy->bar_Hp->MaxValue(), static_cast<float>(enemy->HP));
        EXPECT_EQ(enemy->bar_Hp->Value(), enemy->bar_Hp->MaxValue());
    }
    ASSERT_TRUE(Win());
    EXPECT_EQ(Sent(291), (std::vector<std::vector<int32_t>>{{10}}));
    EXPECT_EQ(Held(1060), 1);
    EXPECT_EQ(Global::player()->Tier_num(), 11);
}

}  // namespace
}  // namespace game::testing
