/*
 * Checks how text columns holding JSON become typed values, and how worn items add to a stat
 * block. The parsers share one rule: null or blank text gives the empty value quietly, and
 * malformed text gives the empty value with one error line that names the column. The stat tests
 * build an item from such texts, run it against fixture tables and compare the result with sums
 * worked out by hand. Fractions are cut and not rounded at each step, which many of the expected
 * numbers depend on.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTablesFixture.h"
#include "RecordTestSupport.h"
#include "game/data/records/EquipStats.h"
#include "game/data/records/JsonColumns.h"
#include "game/data/records/Records.h"
#include "platform/engine/Console.h"

namespace Ashgrove {
namespace {

using platform::LogLevel;
using platform::ScopedConsoleCapture;

TEST(JsonColumnsTest, AffixLists) {
    ScopedConsoleCapture console;
    EXPECT_TRUE(ParseEquipAttributes(Text("[]")).empty());
    EXPECT_TRUE(ParseEquipAttributes(std::nullopt).empty());
    // The second object has its keys in reverse order and a negative number. Both are accepted.
    const auto affixes = ParseEquipAttributes(Text(R"([{"type":7,"Num":20},{"Num":-3,"type":11}])"));
    ASSERT_EQ(affixes.size(), 2u);
    EXPECT_EQ(affixes[0].type, AttributeType::装备基础属性提升);
    EXPECT_EQ(affixes[0].Num, 20);
    EXPECT_EQ(affixes[1].type, AttributeType::护甲穿透增加);
    EXPECT_EQ(affixes[1].Num, -3);
    EXPECT_EQ(console.Count(LogLevel::Error), 0u);
}

// Text the server should never write: the empty value and one error line naming the column, no raise.
TEST(JsonColumnsTest, BadTextGivesEmptyValueAndOneLogLine) {
    // One malformed text and the parser it is meant for.
    struct Case {
        const char* text;
        int column;  // 0 affixes, 1 holes, 2 skills
    };
    // One wrong element rejects the whole text. 4294967296 is 2 to the power of 32 and would turn
    // into 0 if it were cut to 32 bits, so it has to be refused. Two holes with a single gem
    // number are refused as well, since the two lists must have equal length.
    const Case cases[] = {
        {"[{", 0},
        {R"({"type":1,"Num":2})", 0},
        {R"([{"type":1}])", 0},
        {R"([{"type":"攻击力","Num":2}])", 0},
        {R"([{"type":1,"Num":4294967296}])", 0},
        {R"([{"type":1,"Num":1.5}])", 0},
        {"not json", 1},
        {R"({"Holes":[true,false],"GemIds":[1061]})", 1},
        {R"({"Holes":[1],"GemIds":[1061]})", 1},
        {R"({"GemIds":[]})", 1},
        {"[3,1,", 2},
        {R"(["3"])", 2},
        {R"({"a":1})", 2},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line from an earlier case cannot make up the count of
        // 1.
        ScopedConsoleCapture console;
        const Text text(c.text);
        bool empty = false;
        const char* column = "";
        switch (c.column) {
            case 0:
                empty = ParseEquipAttributes(text).empty();
                column = "EquipData.equip_attribute";
                break;
            case 1: {
                const EquipAdditionModel holes = ParseEquipHoles(text);
                // Both lists must be empty, including the one that was well formed by itself.
                empty = holes.Holes.empty() && holes.GemIds.empty();
                column = "EquipData.holes";
                break;
            }
            default:
                empty = ParseSkillLevels(text).empty();
                column = "RoleData.skills";
                break;
        }
        EXPECT_TRUE(empty) << c.text;
        // Counts error lines that hold the column name, so a line about another column would not
        // do.
        EXPECT_EQ(console.Count(LogLevel::Error, column), 1u) << c.text;
    }
}

TEST(JsonColumnsTest, HolesSkillsAndTheGemMarker) {
    ScopedConsoleCapture console;
    // The two lists run in parallel: hole 1 is closed and has gem number 0, holes 0 and 2 are open
    // and hold gems.
    const Text holes(R"({"Holes":[true,false,true],"GemIds":[1061,0,1062]})");
    const EquipAdditionModel model = ParseEquipHoles(holes);
    EXPECT_EQ(model.Holes, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(model.GemIds, (std::vector<int32_t>{1061, 0, 1062}));
    EXPECT_TRUE(ParseEquipHoles(Text("")).Holes.empty());
    EXPECT_TRUE(ParseEquipHoles(std::nullopt).Holes.empty());
    EXPECT_EQ(ParseSkillLevels(Text("[3,1,0]")), (std::vector<int32_t>{3, 1, 0}));
    // The empty and null texts above are normal input and leave no error line.
    EXPECT_EQ(console.Count(LogLevel::Error), 0u);

    // The marker looks for the word only, without parsing.
    EXPECT_TRUE(HasGemMarker(holes));
    // Two closed holes hold no "true", so there is no marker.
    EXPECT_FALSE(HasGemMarker(Text(R"({"Holes":[false,false],"GemIds":[0,0]})")));
    EXPECT_FALSE(HasGemMarker(Text("")));
    EXPECT_FALSE(HasGemMarker(std::nullopt));
    // A match inside a longer word counts too. A positive answer says that the word occurs, not
    // that the text can be parsed.
    EXPECT_TRUE(HasGemMarker(Text("untrue")));
}

// Works out what one worn item adds to a stat block. The item is always equipment 1 of the fixture
// tables.
class WornItemStatsTest : public ::testing::Test {
protected:
    void SetUp() override { records_test::RegisterTypes(); }

    // Null for holes leaves the column unset, which differs from setting an empty text. The result
    // starts from zero, so it holds the item's share alone.
    StatBlock Contribution(const char* affixes, const char* holes, int32_t enhance) {
        EquipData item;
        item.SetEquip_id(1);
        item.SetEnhance(enhance);
        item.SetEquip_attribute(affixes);
        if (holes != nullptr) item.SetHoles(holes);
        // The character's stats without equipment. They serve as the basis for percentage affixes
        // and are not themselves added to the result.
        StatBlock base;
        base.MaxHP = 1000;
        base.ATK = 1234;
        StatBlock into;
        AddWornItemStats(*tables, item, base, into);
        return into;
    }

    // Built in the fixture's constructor, which runs before SetUp.
    std::unique_ptr<cfg::Tables> tables = records_test::RecordTables();
};

TEST_F(WornItemStatsTest, BaseStatsScaleWithEnhancementAndKind7) {
    // Main weapon: Prop1 100 goes to attack, Prop2 7 to armour pierce.
    StatBlock plain = Contribution("[]", nullptr, 5);
    // 100 x (1 + 5 x 0.04) = 120.
    EXPECT_EQ(plain.ATK, 120);
    EXPECT_EQ(plain.ArmorPenetration, 8);  // 7 x 1.2 = 8.4
    EXPECT_EQ(Contribution("[]", nullptr, 0).ATK, 100);

    StatBlock boosted = Contribution(R"([{"type":7,"Num":20}])", nullptr, 5);
    // The affix multiplies the enhanced value: 1.2 x 100 x 1.2 = 144. Adding the two bonuses would
    // give 140.
    EXPECT_EQ(boosted.ATK, 144);
    EXPECT_EQ(boosted.ArmorPenetration, 10);  // 1.2 x 7 x 1.2 = 10.08
    // Only the first kind-7 affix counts.
    EXPECT_EQ(Contribution(R"([{"type":7,"Num":20},{"type":7,"Num":50}])", nullptr, 5).ATK, 144);
    EXPECT_EQ(BaseStatValue(1.0f, 100, 1), 104);  // each level adds 4 %
}

TEST_F(WornItemStatsTest, AffixesAndGems) {
    // The middle hole is closed although it has a gem number, so gem 1061 counts once and not
    // twice.
    StatBlock stats = Contribution(R"([{"type":7,"Num":20},{"type":9,"Num":10},{"type":4,"Num":30}])",
                                   R"({"Holes":[true,false,true],"GemIds":[1061,1061,1062]})", 5);
    StatBlock expected;
    // 10 % of 1234 is 123.4 and is cut to 123. The basis is the 1234 without equipment, not the
    // weapon's 144.
    expected.ATK = 144 + 123 + 20;  // base, 10 % of 1234, the gem
    expected.ArmorPenetration = 10 + 40;
    expected.ActionSpeed = 30;
    expected.MaxHP = 10 + 1;  // gem 1062's 64-bit HP keeps its low 32 bits
    expected.Defence = 30;
    expected.CriticalDamage = 50;
    // Compares whole blocks, so an amount that lands in the wrong stat fails here too.
    EXPECT_EQ(stats, expected);

    // Percentage kinds read the base without equipment; kind 7 adds nothing itself.
    StatBlock base;
    base.MaxHP = 999;
    base.Defence = 50;
    StatBlock into;
    // 15 % of 999 is 149.85 and gives 149. The next line takes 33 % of 50, 16.5, and gives 16.
    AddPropByType(AttributeType::最大生命增加, 15, base, into);
    AddPropByType(AttributeType::防御力增加, 33, base, into);
    AddPropByType(AttributeType::装备基础属性提升, 20, base, into);
    // A kind number outside the handled ones adds nothing and raises no error.
    AddPropByType(static_cast<AttributeType>(12), 20, base, into);
    StatBlock percent;
    percent.MaxHP = 149;   // 149.85
    percent.Defence = 16;  // 16.5
    EXPECT_EQ(into, percent);
}

}  // namespace
}  // namespace Ashgrove
