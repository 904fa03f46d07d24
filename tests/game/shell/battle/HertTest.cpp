/*
 * Checks what one hit does: shields, crits, vulnerability, role passives, death and the end of the
 * battle. Most tests spawn fighters, call Hert directly on the target with the attacker as
 * argument, and read HP, meters and the stage's log. Frames are run only where something needs
 * time, such as moving bars, queued actions or the 2.5 s between a death and the removal of the
 * fighter. Table-driven tests reuse one stage, so they empty its slots after each case.
 */
#include <algorithm>
#include <functional>

#include "game/shell/battle/BufferItemView.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

class HertTest : public BattleTest {
public:
    // An attacker that never crits by its rate (a roll is 0 or more).
    NumericalBase NoCrit(int32_t atk = 100) { return Stats(1000, atk, 0, 0, 0, -1, 1000); }
};

TEST_F(HertTest, TheShieldBarAbsorbsWhatItShowsAndOnlyEnemiesCountTowardsTheDamageTotal) {
    GameEntity& attacker = Spawn(Monster(1, NoCrit()), true);
    GameEntity& full = Spawn(Monster(2, Stats(1000, 0, 0, 0)), false);
    GameEntity& thin = Spawn(Monster(3, Stats(1000, 0, 0, 0)), false);
    full.AddShield(150);
    thin.AddShield(40);
    // Gives the bars time to reach their values, because a hit is absorbed by what the shield bar
    // shows.
    Frames(60);
    ASSERT_EQ(full.bar_Shield->Value(), 150);

    full.Hert(attacker, 100);
    // The bar takes 40 of the 100 and HP loses the other 60, which is also all that the damage
    // total counts.
    thin.Hert(attacker, 100);
    Frames(60);
    EXPECT_EQ(full.bar_Shield->Value(), 50);
    EXPECT_EQ(full.HP, 1000);
    EXPECT_EQ(thin.bar_Shield->Value(), 0);
    EXPECT_EQ(thin.HP, 940);
    EXPECT_EQ(thin.bar_Hp->Value(), 940);
    EXPECT_EQ(stage->TotalDamage, 60);

    // A player's loss is not counted.
    GameEntity& ally = Spawn(Monster(4, Stats(1000, 0, 0, 0)), true);
    ally.Hert(thin, 100);
    EXPECT_EQ(ally.HP, 900);
    EXPECT_EQ(stage->TotalDamage, 60);
    // Each of the three hits shakes the camera, even the one the shield absorbed whole.
    EXPECT_EQ(stage->cameraShakes, 3);
}

TEST_F(HertTest, CritsByRollRateAndSureCritBuff) {
    struct Case {
        const char* name;
        int32_t critRate;
        int32_t roll;
        bool sureCrit;
        const char* text;
    };
    // A roll at or below the rate crits, so rate 0 still crits on roll 0 and only a negative rate
    // rules it out. Crit damage is in thousandths: 200 x 1500 / 1000 = 300.
    const Case cases[] = {
        {"rate 999 always crits", 999, 999, false, "DNM 暴击:-300"},
        {"roll 0 crits at rate 0", 0, 0, false, "DNM 暴击:-300"},
        {"roll 1 misses at rate 0", 0, 1, false, "DNM -200"},
        {"sure-crit buff", -1, 999, true, "DNM 暴击:-300"},
    };
    for (const Case& c : cases) {
        stage->log.clear();
        GameEntity& attacker = Spawn(Monster(1, Stats(1000, 100, 0, 0, 0, c.critRate, 1500)), true);
        GameEntity& target = Spawn(Monster(2, Stats(1000, 0, 0, 0)), false);
        if (c.sureCrit) stage->Buffs().AddBuffer(MakeBuff(GameEntity::kSureCritBuff, attacker));
        // Seeded directly before the hit, so that no other draw can come between and use up the
        // chosen roll.
        NextRoll(c.roll);
        target.Hert(attacker, 200);
        EXPECT_TRUE(Logged(c.text)) << c.name;
        // The sure crit is used up: its buff and icon are gone.
        EXPECT_FALSE(attacker.HasBuff(GameEntity::kSureCritBuff)) << c.name;
        EXPECT_TRUE(attacker.buffers.empty()) << c.name;
        stage->enemySlots.assign(LocalBattleStage::kSlots, nullptr);
        stage->playerSlots.assign(LocalBattleStage::kSlots, nullptr);
    }
}

TEST_F(HertTest, VulnerabilityAddsTheAttackersSkillNumber130InPercent) {
    Own(1008, 1, "[1,1,1]");  // 130: 0.03 + 2 = 2 at level 1
    GameEntity& attacker = Spawn(Role(1008, NoCrit()), true);
    GameEntity& target = Spawn(Monster(2, Stats(1000, 0, 0, 0)), false);
    // The buff sits on the target, but its strength comes from the attacker's skill: 2 % on top of
    // 200 makes 204.
    stage->Buffs().AddBuffer(MakeBuff(GameEntity::kVulnerableBuff, target));
    target.Hert(attacker, 200);
    EXPECT_EQ(target.HP, 1000 - 204);
}

// The role passives, each by the role's own numbers at skill level 1 and panel ATK 100.
TEST_F(HertTest, RolePassives) {
    // The two flags shape the fight before the check runs: crit gives the role a rate of 999, and
    // kill gives the target 100 HP against a hit of 200. With neither flag no hit is made, and the
    // check acts on the role itself.
    struct Case {
        int32_t role;
        bool crit;
        bool kill;
        std::function<void(HertTest&, GameEntity& role, GameEntity& target)> check;
    };
    const Case cases[] = {
        {1000, true, false,  // crit + 102: 100 x 0.8 + 100
         [](HertTest& t, GameEntity&, GameEntity& target) {
             // Crit damage of 1000 is a factor of one, so the crit adds nothing by itself and the
             // extra 180 is the passive alone.
             EXPECT_EQ(target.HP, 10000 - 200 - 180);
             EXPECT_TRUE(t.Logged("DNM 暴击:-380"));
         }},
        {1004, true, false,  // a crit releases its passive skill 114
         [](HertTest& t, GameEntity&, GameEntity&) {
             t.Frames(1);
             EXPECT_TRUE(t.Logged("skill 114 by role1004"));
         }},
        {1007, true, false,  // a crit raises ATK by 123: 20 + 150
         [](HertTest&, GameEntity& role, GameEntity&) { EXPECT_EQ(role.BuffData.ATK, 170); }},
        {1009, true, false,  // a crit raises ATK by 129: 5 + 1000
         [](HertTest&, GameEntity& role, GameEntity&) { EXPECT_EQ(role.BuffData.ATK, 1005); }},
        {1008, false, true,  // a kill fills the skill meter by 126: 5 + 1000
         [](HertTest&, GameEntity& role, GameEntity&) { EXPECT_EQ(role.SkillEnergy, 1005); }},
        {1009, false, true,  // a kill fills the skill meter by 129
         [](HertTest& t, GameEntity& role, GameEntity&) {
             EXPECT_EQ(role.SkillEnergy, 1005);
             EXPECT_EQ(t.engine.ConsoleLines().Count(platform::LogLevel::Error, "死亡技能触发: be0"), 1u);
             EXPECT_EQ(t.engine.ConsoleLines().Count(platform::LogLevel::Error, "死亡技能触发: h1005"), 1u);
         }},
        {1003, false, false,  // healing it receives + 111: 75
         [](HertTest& t, GameEntity& role, GameEntity&) {
             role.HP = 100;
             role.Treat(100);
             // 100 HP + 100 healed + 75 from the passive.
             EXPECT_EQ(role.HP, 275);
             EXPECT_TRUE(t.Logged("TRE +175"));
             role.Treat(100000);  // capped at the total MaxHP, the text still shown
             EXPECT_EQ(role.HP, 1000);
             EXPECT_TRUE(t.Logged("TRE +100075"));
         }},
        {1006, false, false,  // an attack adds 120 to its action meter: 5 + 150
         [](HertTest&, GameEntity& role, GameEntity&) {
             role.Attack();
             EXPECT_EQ(role.ActionValue, 155);
         }},
        {1001, false, false,  // an attack also releases its passive skill 105
         [](HertTest& t, GameEntity& role, GameEntity&) {
             const int64_t dealt = t.stage->TotalDamage;
             role.Attack();
             // The attack and the passive skill are queued separately, and two frames are run to
             // work through both.
             EXPECT_EQ(t.stage->QueuedActions(), 2u);
             t.Frames(2);
             EXPECT_GT(t.stage->TotalDamage, dealt);
             EXPECT_TRUE(t.Logged("skill 105 by role1001"));
         }},
    };
    for (const Case& c : cases) {
        stage->log.clear();
        // The kill case expects exactly one console line of each kind, so lines from earlier cases
        // must not remain.
        engine.ConsoleLines().Clear();
        Own(c.role, 1, "[1,1,1]");
        GameEntity& role = Spawn(Role(c.role, Stats(1000, 100, 0, 0, 0, c.crit ? 999 : -1, 1000)), true);
        GameEntity& target = Spawn(Monster(2, Stats(c.kill ? 100 : 10000, 0, 0, 0)), false);
        Spawn(Monster(3, Stats(10000, 0, 0, 0)), false);  // keeps the battle going
        if (c.kill || c.crit) target.Hert(role, 200);
        c.check(*this, role, target);
        engine->Destroy(role.GetSceneObject());
        stage->enemySlots.assign(LocalBattleStage::kSlots, nullptr);
        stage->playerSlots.assign(LocalBattleStage::kSlots, nullptr);
        // Drops actions still queued by this case before the next frame could run them. That frame
        // also completes the role's destruction, which takes effect only at its end.
        stage->ClearAction();
        Frames(1);
    }
}

TEST_F(HertTest, BothSidesFallingTogetherEndTheBattleWithVictoryFirst2Point5SecondsLater) {
    GameEntity& hero = Spawn(Monster(1, NoCrit()), true);
    GameEntity& villain = Spawn(Monster(2, NoCrit()), false);
    // Handles are taken while both fighters live, since the plain references dangle after the
    // removal that the test checks.
    const platform::Handle<GameEntity> heroHandle(hero), villainHandle(villain);
    villain.Hert(hero, 5000);
    // The villain is already dead here, yet its hit still lands, which is how both sides can fall
    // in the same moment.
    hero.Hert(villain, 5000);
    EXPECT_FALSE(stage->playerSlots[0].Alive());
    EXPECT_FALSE(stage->enemySlots[0].Alive());
    Frames(124);  // 2.48 s
    EXPECT_TRUE(stage->gameEnds.empty());
    EXPECT_TRUE(heroHandle.Alive());
    Frames(2);
    ASSERT_FALSE(stage->gameEnds.empty());
    EXPECT_TRUE(stage->gameEnds.front());
    // Victory is reported before defeat, and the pair appears twice, with two fighters having
    // fallen.
    EXPECT_EQ(stage->gameEnds, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(heroHandle.Alive());
    EXPECT_FALSE(villainHandle.Alive());
    // WasSet tells a handle whose object is gone from one that was never given an object.
    EXPECT_EQ(villainHandle.WasSet(), true);
}

TEST_F(HertTest, ASecondHitOnADeadFighterChangesNothing) {
    Own(1008, 1, "[1,1,1]");
    GameEntity& killer = Spawn(Role(1008, NoCrit()), true);
    GameEntity& victim = Spawn(Monster(2, Stats(100, 0, 0, 0)), false);
    const platform::Handle<GameEntity> victimHandle(victim);
    victim.Hert(killer, 150);
    // HP is not clamped at zero: 100 - 150 leaves -50, and the damage total below counts the full
    // 150.
    ASSERT_EQ(victim.HP, -50);
    ASSERT_EQ(killer.SkillEnergy, 1005);
    const size_t logged = stage->log.size();
    const int32_t shakes = stage->cameraShakes;
    // The body is still on the field at 2 s, so the second hit reaches a fighter that is dead but
    // not yet removed.
    Frames(100);  // 2 s: fading
    victim.Hert(killer, 150);
    EXPECT_EQ(victim.HP, -50);
    EXPECT_EQ(killer.SkillEnergy, 1005);
    EXPECT_EQ(stage->log.size(), logged);
    EXPECT_EQ(stage->cameraShakes, shakes);
    EXPECT_EQ(stage->TotalDamage, 150);
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Error, "this_Index:"), 0u);
    // Gone 2.5 s after the death, not after the second hit.
    Frames(26);
    // 126 frames of 0.02 s make 2.52 s since the death. Had the second hit restarted the wait, the
    // victim would still be there.
    EXPECT_FALSE(victimHandle.Alive());
    // A single entry shows that the second hit did not report the victory again.
    EXPECT_EQ(stage->gameEnds, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace battle_test
