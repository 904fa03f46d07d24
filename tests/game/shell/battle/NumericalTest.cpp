/*
 * Pins the battle arithmetic with worked numbers: stat sets are added and scaled, an attack
 * becomes damage, a skill becomes a number, and a role's record and worn items become its panel
 * stats. A role's figures come from two sources, the asset a test builds and the player's record
 * that Own writes, so the record has to exist before the role's panel or skill level is read.
 * Tests that go through several cases put the stage or the record back to a known state before the
 * next one.
 */
#include <functional>

#include "game/shell/battle/NumericalComponent.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/shell/battle/SkillManager.h"
#include "platform/runtime/Exceptions.h"
#include "tests/game/shell/battle/BattleFixture.h"

namespace battle_test {
namespace {

using Ashgrove::EquipData;

// The last field needs single precision: 0.88f lies just below 0.88, and 1500 times it rounds to
// 1320 as a float, while a product kept in double would be 1319.99999 and truncate to 1319.
TEST(NumericalBaseTest, OperatorsAreFieldWiseAndTheFloatProductTruncates) {
    const NumericalBase a = Stats(1001, 10, -7, 3, 1, 2, 1500);
    EXPECT_EQ(a + a, Stats(2002, 20, -14, 6, 2, 4, 3000));
    EXPECT_EQ(a * 3, Stats(3003, 30, -21, 9, 3, 6, 4500));
    // 880.88 and -6.16 truncate toward zero.
    EXPECT_EQ(a * 0.88f, Stats(880, 8, -6, 2, 0, 1, 1320));
    EXPECT_EQ(a, Stats(1001, 10, -7, 3, 1, 2, 1500));
}

class NumericalTest : public BattleTest {};

// The floor of one is on the defence left after penetration, not on the damage: an attacker with 0
// ATK still deals 0.
TEST_F(NumericalTest, DamageIsAtkSquaredOverAtkPlusEffectiveDefenceAtLeastOne) {
    struct Case {
        int32_t atk, defence, penetration, expected;
    };
    // Damage is ATK x ATK / (ATK + defence left), truncated. 200 defence against 500 penetration
    // leaves -300, which is raised to 1, so 1000000 / 1001 gives 999; with defence 2 it is 1000000
    // / 1002 = 998.
    const Case cases[] = {
        {1000, 1000, 0, 500},   {1000, 0, 0, 999}, {1000, 300, 300, 999},
        {1000, 200, 500, 999},  {0, 500, 0, 0},    {1000, 2, 0, 998},  // def 2 is used as it is
        {50000, 100, 0, 49900},                                        // 2.5e9 needs the 64-bit square
    };
    for (const Case& c : cases) {
        GameEntity& attacker = Spawn(Monster(1, Stats(100, c.atk, 0, 0, c.penetration)), false);
        GameEntity& target = Spawn(Monster(2, Stats(100, 0, c.defence, 0)), true);
        EXPECT_EQ(NumericalManager::GetDamage(attacker, target), c.expected) << c.atk << " vs " << c.defence;
        // Both sides are emptied so that the next case's pair starts on a free stage; seven pairs
        // would otherwise pile up in the slots.
        stage->enemySlots.assign(LocalBattleStage::kSlots, nullptr);
        stage->playerSlots.assign(LocalBattleStage::kSlots, nullptr);
    }
    // GetDamage also logs the two stats and the result, and this is the line of the first case.
    EXPECT_GE(engine.ConsoleLines().Count(platform::LogLevel::Info,
                                          "此次攻击详情: 攻击方ATK:1000 防御方DEF:1000 结算伤害:500"),
              1u);
}

// The third entry of the skills column is the passive's level. The archer's 915 + 85 makes 1000
// ATK against 100 defence, so 909; the breaker's 1000 ATK meets 100 - 35 = 65 defence, so 938.
TEST_F(NumericalTest, PassivesOf1005And1002ChangeTheAttackFormula) {
    Own(1005, 1, "[1,1,1]");  // 117 is 1005's passive: 80 x 1 + 5 = 85 more ATK
    Own(1002, 1, "[1,1,2]");  // 108 is 1002's passive: 10 x 2 + 15 = 35 less defence
    GameEntity& target = Spawn(Monster(1, Stats(100, 0, 100, 0)), false);
    GameEntity& archer = Spawn(Role(1005, Stats(100, 915, 0, 0)), true);
    GameEntity& breaker = Spawn(Role(1002, Stats(100, 1000, 0, 0)), true);
    EXPECT_EQ(NumericalManager::GetDamage(archer, target), 1000 * 1000 / 1100);
    EXPECT_EQ(NumericalManager::GetDamage(breaker, target), 1000 * 1000 / 1065);
}

// The level is an entry of the owner role's skills column, first Start, then UB, then passive,
// while the stats come from the entity passed in. That entity may be a monster which has no such
// skill itself.
TEST_F(NumericalTest, SkillNumbersFollowTheLevelOfTheSkillsRole) {
    Own(1003, 1, "[2,1,1]");   // 109 is 1003's Start skill
    Own(1008, 1, "[1,34,1]");  // 130 is 1008's UB skill
    Own(1000, 1, "[1,3,1]");   // 101 (UB) and 200 (Start) are 1000's
    Own(1001, 1, "[1,2,1]");   // 104 is 1001's UB skill
    auto monster = Monster(1, Stats(100, 1000, 200, 0));
    EXPECT_EQ(NumericalManager::GetSkillNum(104, *monster), 200 * 5 + 750 * 2);
    EXPECT_EQ(NumericalManager::GetSkillNum(109, *monster), 400);
    EXPECT_EQ(NumericalManager::GetSkillNum(130, *monster), 3);
    // The column is rewritten in place, so the next call has to read level 1 afresh; a level
    // remembered from the call above would still give 3.
    records().player->roles_data[1008]->SetSkills(std::string("[1,1,1]"));
    EXPECT_EQ(NumericalManager::GetSkillNum(130, *monster), 2);
    EXPECT_EQ(NumericalManager::GetSkillNum(101, *monster), 1000 * 22 / 10 + 400 * 3);
    EXPECT_EQ(NumericalManager::GetSkillNum(200, *monster), 0);
    EXPECT_THROW(NumericalManager::GetSkillNum(99, *monster), platform::KeyNotFoundException);
    // A role asset is read at the player's level of that role: 1000 at level 5 with ATK growth 10.
    records().player->roles_data[1000]->SetLevel(5);
    // The panel ATK is 950 + 10 x 5 = 1000, so the result equals the monster's above. Reading the
    // asset without growth would give 950 x 2.2 + 1200 = 3290.
    auto role = Role(1000, Stats(100, 950, 0, 0), Stats(0, 10, 0, 0));
    EXPECT_EQ(NumericalManager::GetSkillNum(101, *role), 1000 * 22 / 10 + 400 * 3);
}

// Two failures stay apart: a role the player lacks is a missing key, while a column without the
// wanted entry is a bad index. Text that does not parse counts as a column with no entries, so
// even 109, which reads the first entry, fails by index.
TEST_F(NumericalTest, SkillLevelOfAnUnownedRoleOrAShortSkillsColumnIsAClearError) {
    EXPECT_THROW(SkillManager::GetSkillLevelBySkillID(109), platform::KeyNotFoundException);
    Own(1003, 1, "[4]");
    EXPECT_EQ(SkillManager::GetSkillLevelBySkillID(109), 4);
    EXPECT_THROW(SkillManager::GetSkillLevelBySkillID(110), platform::IndexOutOfRangeException);
    Own(1003, 1, "not json");
    EXPECT_THROW(SkillManager::GetSkillLevelBySkillID(109), platform::IndexOutOfRangeException);
}

// The final value is (base + add) x (100 + pct) / 100, kept up to date by the setters: 100 with 50
// % is 150, and adding 20 gives 120 x 1.5 = 180, not 170.
TEST_F(NumericalTest, NumericStorePartsMakeTheFinalValue) {
    platform::SceneObject& object = engine->CreateObject("Store");
    auto& store = object.AddComponent<NumericalComponent>();
    // An object without a GameEntity gets one error logged, yet the store works on it as usual.
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Error, "该数值组件没有挂载GameEntity组件"), 1u);
    store.SetValue(NumericType::AtkBase, 100);
    store.SetValue(NumericType::AtkPct, 50);
    EXPECT_EQ(store[NumericType::Atk], 150);
    store.Set(NumericType::AtkAdd, 20);
    EXPECT_EQ(store.GetAsInt(NumericType::Atk), 180);
    // Floats are stored as integers in ten-thousandths, so 0.25 is kept as 2500 and divided again
    // on the way out.
    store.Set(NumericType::Speed, 0.25f);
    EXPECT_EQ(store.GetByKey(1004), 2500);
    EXPECT_FLOAT_EQ(store.GetAsFloat(NumericType::Speed), 0.25f);
    // A key that was never set reads as 0 and does not throw.
    EXPECT_EQ(store.GetByKey(4242), 0);
}

// One role asset, worn items and role record per case: what its panel stats come to.
TEST_F(NumericalTest, RolePanelStats) {
    struct Case {
        const char* name;
        NumericalBase base, grow;
        int32_t level;
        std::function<void(Ashgrove::RoleData&, Ashgrove::UserinfoData::WornItems&)> setup;
        NumericalBase expected;
    };
    auto item = [](const char* affixes, int32_t enhance, const char* holes = "") {
        auto equip = std::make_shared<EquipData>();
        equip->SetEquip_id(9001);  // sword: Prop1 100 ATK, Prop2 10 armour penetration
        equip->SetEnhance(enhance);
        equip->SetEquip_attribute(std::string(affixes));
        equip->SetHoles(std::string(holes));
        return equip;
    };
    // Enhancement adds 4 % a level: level 5 turns 100 ATK and 10 penetration into 120 and 12. The
    // type 7 affix then scales the item's own stats by 1.2, giving 144 and 14.4, cut to 14. One
    // star multiplies the first three stats by 1.3 and leaves the speed of 300 alone.
    const Case cases[] = {
        {"base plus growth", Stats(1000, 100, 50, 300), Stats(10, 10, 1, 2), 10, nullptr,
         Stats(1100, 200, 60, 320)},
        {"points",
         Stats(1000, 100, 50, 300),
         {},
         0,
         [](auto& role, auto&) {
             // At level 0 without growth the gain is from the points alone: together they add 100
             // to the first two stats, 50 to the third, and 10, 6 and 12 to the last three.
             role.SetStrength(2);
             role.SetEndurance(1);
             role.SetLuck(3);
         },
         Stats(1100, 200, 100, 300, 10, 6, 12)},
        {"stars",
         Stats(1000, 100, 50, 300),
         {},
         0,
         [](auto& role, auto&) { role.SetRank(1); },
         Stats(1300, 130, 70, 300, 10, 5, 20)},
        {"enhanced item",
         Stats(0, 0, 0, 0, 0, 0, 0),
         {},
         0,
         [&](auto&, auto& worn) { worn[0] = item("[]", 5); },
         Stats(0, 120, 0, 0, 12, 0, 0)},
        {"enhanced item with a base boost",
         Stats(0, 0, 0, 0, 0, 0, 0),
         {},
         0,
         [&](auto&, auto& worn) { worn[0] = item(R"([{"type":7,"Num":20}])", 5); },
         Stats(0, 144, 0, 0, 14, 0, 0)},
        {"10 % affix of the base without equipment",
         Stats(0, 1234, 0, 0, 0, 0, 0),
         {},
         0,
         [&](auto&, auto& worn) { worn[1] = item(R"([{"type":9,"Num":10}])", 0); },
         Stats(0, 1234 + 100 + 123, 0, 0, 10, 0, 0)},
        {"closed socket, open socket",
         Stats(0, 0, 0, 0, 0, 0, 0),
         {},
         0,
         [&](auto&, auto& worn) {
             // The same gem sits behind a closed socket here and in an open one on the second
             // item. Two swords give 200 ATK and 20 penetration, and the gem adds 500 HP and 40
             // ATK once; counting both would give 1000 and 280.
             worn[0] = item("[]", 0, R"({"Holes":[false],"GemIds":[7001]})");
             worn[1] = item("[]", 0, R"({"Holes":[true,false],"GemIds":[7001,0]})");
         },
         Stats(500, 240, 0, 0, 20, 0, 0)},
        {"gem ids shorter than holes count as no holes",
         Stats(0, 0, 0, 0, 0, 0, 0),
         {},
         0,
         [&](auto&, auto& worn) { worn[0] = item("[]", 0, R"({"Holes":[true],"GemIds":[]})"); },
         Stats(0, 100, 0, 0, 10, 0, 0)},
        {"action speed capped at 800",
         Stats(0, 0, 0, 790, 0, 0, 0),
         {},
         0,
         [&](auto&, auto& worn) { worn[0] = item(R"([{"type":4,"Num":30}])", 0); },
         Stats(0, 100, 0, 800, 10, 0, 0)},
    };
    for (const Case& c : cases) {
        // Record and worn slots are set up anew for each case, since points or stars left from an
        // earlier one would raise the later sums.
        Ashgrove::RoleData& role = Own(1000);
        Ashgrove::UserinfoData::WornItems worn(Ashgrove::UserinfoData::kWornSlots);
        // The first case has no setup, and calling an empty std::function would throw.
        if (c.setup) c.setup(role, worn);
        records().player->equips_data_role_wear.Set(1000, worn);
        EXPECT_EQ(Role(1000, c.base, c.grow)->GetPanelData(c.level), c.expected) << c.name;
    }
    // No worn-items entry at all: nothing worn.
    records().player->equips_data_role_wear.Clear();
    EXPECT_EQ(Role(1000, Stats(1, 2, 3, 4))->GetPanelData(0), Stats(1, 2, 3, 4));
    // A role the player does not own has no panel.
    EXPECT_THROW(Role(1001, {})->GetPanelData(1), platform::KeyNotFoundException);
}

TEST_F(NumericalTest, SkillsByTypeAndMonsterStats) {
    auto role = Role(1000, {});
    ASSERT_NE(role->GetSkillInfo(0), nullptr);
    EXPECT_EQ(role->GetSkillInfo(0)->Id(), 100);
    EXPECT_EQ(role->GetSkillInfo(2)->Id(), 102);
    // The type is checked against the range 0 to 2 apart from the lookup: a valid type without a
    // row gives null, type 3 throws.
    auto loner = Role(1010, {});  // no skill rows at all
    EXPECT_EQ(loner->GetSkillInfo(2), nullptr);
    EXPECT_THROW(loner->GetSkillInfo(3), platform::IndexOutOfRangeException);

    // At level 10 the panel is 2000 HP, 200 ATK and 100 defence, and those grown values, not the
    // base ones, enter the score of 4434.
    auto monster = Monster(1, Stats(1000, 100, 50, 100, 20, 10, 1500), Stats(100, 10, 5, 0));
    EXPECT_EQ(monster->GetPanelData(10).ATK, 200);
    // 200 x 1.2 + 2000 + 100 x 1.2 + 100 x 5 + 20 x 1.2 + 10 x 5 + 1500
    EXPECT_EQ(monster->GetBattleScore(10), 240 + 2000 + 120 + 500 + 24 + 50 + 1500);
}

}  // namespace
}  // namespace battle_test
