#include "game/shell/battle/BufferItemView.h"
#include "game/shell/battle/Slime.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

class BossTest : public BattleTest {
public:
    // A boss of `id` beside a monster, against two players.
    GameEntity& Boss(int32_t id, const NumericalBase& stats = Stats(10000, 100, 0, 0, 0, -1)) {
        GameEntity& boss = Spawn(Monster(id, stats), false);
        ally = &Spawn(Monster(1, Stats(10000, 100, 0, 0)), false);
        first = &Spawn(Monster(2, Stats(10000, 0, 0, 0)), true);
        second = &Spawn(Monster(3, Stats(10000, 0, 0, 0)), true);
        return boss;
    }

    GameEntity* ally = nullptr;
    GameEntity* first = nullptr;
    GameEntity* second = nullptr;
};

TEST_F(BossTest, SummonFillsEveryEmptyEnemySlotWithTheFirstMonsterAtLevelTen) {
    stage->monsters = {Monster(50, Stats(100, 0, 0, 0), Stats(10, 0, 0, 0))};
    GameEntity& boss = Boss(3000);
    boss.ReleaseSkill(1);
    for (const auto& slot : stage->enemySlots) ASSERT_TRUE(slot.Alive());
    EXPECT_EQ(stage->enemySlots[2]->dataConfig->EntityId, 50);
    EXPECT_EQ(stage->enemySlots[3]->HP, 200);
    EXPECT_TRUE(Logged("effect Prefabs/ef_zhaohuan"));
    // Without a monster asset the summon gives up instead of looping.
    stage->monsters.clear();
    stage->enemySlots[3] = nullptr;
    boss.ReleaseSkill(1);
    EXPECT_FALSE(stage->enemySlots[3].Alive());
}

TEST_F(BossTest, RallyAndHealActOnEveryLivingEnemyAtOnce) {
    GameEntity& rally = Boss(3001);
    rally.ReleaseSkill(1);
    EXPECT_EQ(rally.BuffData.ATK, 500);
    EXPECT_EQ(ally->BuffData.ATK, 500);
    EXPECT_EQ(first->BuffData.ATK, 0);
    EXPECT_TRUE(Logged("BF 攻击增加"));
    EXPECT_EQ(stage->QueuedActions(), 0u);

    ally->HP = 1000;
    stage->enemySlots[0]->HP = 9000;
    stage->enemySlots[0]->dataConfig->EntityId = 3002;
    rally.ReleaseSkill(1);
    EXPECT_EQ(ally->HP, 4000);  // + 30 % of 10000
    EXPECT_EQ(rally.HP, 10000);
}

TEST_F(BossTest, AnyOtherBossQueuesOneHitOnEveryPlayerOfTheMoment) {
    GameEntity& boss = Boss(3999, Stats(10000, 1000, 0, 0, 0, -1));
    boss.ReleaseSkill(1);
    ASSERT_EQ(stage->QueuedActions(), 1u);
    second->HP = 1;
    second->Hert(*ally, 10);  // dies before the queued hit runs
    Frames(1);
    EXPECT_EQ(first->HP, 10000 - 999);
    EXPECT_EQ(second->HP, -9);
    EXPECT_TRUE(boss.anim->IsTriggerSet("atk"));
}

TEST_F(BossTest, PoisonTicksFiveTimesAndKeepsTheBossAsAttackerAfterItIsGone) {
    // The boss always crits for double: each tick of 3 % of 10000 shows as a crit of 600.
    GameEntity& boss = Boss(3003, Stats(10000, 0, 0, 0, 0, 999, 2000));
    stage->buffIcons = {std::make_shared<platform::Sprite>(platform::Sprite{"poison", "icons/poison"})};
    boss.ReleaseSkill(1);
    ASSERT_TRUE(first->HasBuff(Slime::kPoisonBuff));
    EXPECT_EQ(first->buffers.at(Slime::kPoisonBuff)->model->icon->name, "poison");
    EXPECT_TRUE(Logged("BF 附加中毒"));
    Frames(8, 0.25f);  // two ticks
    EXPECT_EQ(first->HP, 10000 - 2 * 600);
    // The boss leaves the field; its poison goes on with its numbers.
    engine->Destroy(boss.GetSceneObject());
    stage->enemySlots[0] = nullptr;
    Frames(12, 0.25f);
    EXPECT_EQ(first->HP, 10000 - 5 * 600);
    EXPECT_EQ(second->HP, 10000 - 5 * 600);
    EXPECT_FALSE(first->HasBuff(Slime::kPoisonBuff));
}

}  // namespace
}  // namespace battle_test
