/*
 * Checks three parts of Configs: the tier rule for equipment affixes, the map from equipment sort
 * to its two base stats, and the colour maps with two constants. The tier test passes in a small
 * attribute table parsed from text, so its numbers don't depend on the game's own data. The other
 * two tests read the maps that Configs itself returns. In each test, an absent key must throw
 * KeyNotFoundException rather than give a default.
 */
#include <gtest/gtest.h>

#include "game/data/config/TableText.h"
#include "game/data/constants/Configs.h"
#include "platform/runtime/Exceptions.h"

namespace {

using A = AttributeType;
using S = cfg::EquipSortType;

// There is no row for 防御力, and the tier test's final throw depends on that. The three rows differ
// in what the rule branches on: growing, Min equal to Max, and fixed with a real range.
cfg::TBAttr AttrTable() {
    return cfg::TBAttr(cfg::ParseTableText(R"([
        {"ID": 1, "Msg": "攻击力", "Rate": 1, "isSole": false, "isGrow": true, "Min": 2, "Max": 6, "Suffix": ""},
        {"ID": 4, "Msg": "行动速度", "Rate": 1, "isSole": false, "isGrow": false, "Min": 5, "Max": 5, "Suffix": ""},
        {"ID": 5, "Msg": "暴击值", "Rate": 1, "isSole": false, "isGrow": false, "Min": 10, "Max": 50, "Suffix": ""}])"));
}

struct TierCase {
    A type;
    int32_t num;
    int32_t reqLevel;
    int32_t tier;
};

// Each tier is one fifth of the range, counted from the top. With low 20 and range 40 the lower
// bounds are 52, 44, 36 and 28, so 44 is tier 2 and 43 tier 3. Values beyond either end take the
// nearest tier: 99 gives 1 and 0 gives 5.
TEST(ConfigsTest, GetTLevelRanksAnAffixInFifthsOfItsRange) {
    const cfg::TBAttr attrs = AttrTable();
    const TierCase cases[] = {
        // Growing kind Min 2, Max 6 on an item of level 10: low 20, range 40.
        {A::攻击力, 52, 10, 1},
        {A::攻击力, 51, 10, 2},
        {A::攻击力, 44, 10, 2},
        {A::攻击力, 43, 10, 3},
        {A::攻击力, 36, 10, 3},
        {A::攻击力, 35, 10, 4},
        {A::攻击力, 28, 10, 4},
        {A::攻击力, 27, 10, 5},
        {A::攻击力, 99, 10, 1},
        {A::攻击力, 0, 10, 5},
        // Min equal to Max: at or above low is tier 1, below it tier 5.
        {A::行动速度, 5, 30, 1},
        {A::行动速度, 6, 30, 1},
        {A::行动速度, 4, 30, 5},
        // Not growing: the item's level does not scale the range 10..50.
        {A::暴击值, 42, 90, 1},
        {A::暴击值, 41, 90, 2},
        {A::暴击值, 10, 90, 5},
    };
    for (const TierCase& c : cases) {
        EXPECT_EQ(Configs::GetTLevel(attrs, {c.type, c.num}, c.reqLevel), c.tier)
            << static_cast<int>(c.type) << " " << c.num << " at level " << c.reqLevel;
    }
    EXPECT_THROW(Configs::GetTLevel(attrs, {A::防御力, 1}, 1), platform::KeyNotFoundException);
}

TEST(ConfigsTest, EveryEquipmentSortHasItsTwoBaseStats) {
    const auto& base = Configs::Equip_Base_Attr();
    const std::pair<S, std::pair<A, A>> expected[] = {
        {S::主武器, {A::攻击力, A::护甲穿透}}, {S::上衣, {A::最大生命, A::防御力}},
        {S::鞋子, {A::最大生命, A::行动速度}}, {S::副武器, {A::攻击力, A::暴伤值}},
        {S::项链, {A::攻击力, A::行动速度}},   {S::戒指, {A::暴击值, A::暴伤值}},
        {S::盾牌, {A::最大生命, A::防御力}},
    };
    for (const auto& [sort, stats] : expected) EXPECT_EQ(base[sort], stats) << static_cast<int>(sort);
    // Seven distinct sorts matched above, so a count of seven rules out extra entries.
    EXPECT_EQ(base.Count(), 7);
    EXPECT_THROW(base[static_cast<S>(7)], platform::KeyNotFoundException);
}

TEST(ConfigsTest, ColoursAreSinglePrecisionChannels) {
    EXPECT_EQ(Configs::T_Color()[1], "#FF4500");
    EXPECT_EQ(Configs::T_Color()[5], "#8B0000");
    EXPECT_EQ(Configs::Q_Color()[0], Net::Color(1, 1, 1, 1));
    EXPECT_EQ(Configs::Q_Color()[3], Net::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1));
    EXPECT_EQ(Configs::Q_Color()[4], Net::Color(1, 0, 0, 1));
    // EXPECT_EQ compares without a tolerance, so expected channels are written as float quotients
    // or as the rounded float itself: 54 / 255 gives 0.21176471f.
    EXPECT_EQ(Configs::FetterColorDic()[FetterType::神速], Net::Color(0.21176471f, 1, 218.0f / 255.0f, 1));
    EXPECT_EQ(Configs::FetterColorDic()[FetterType::暴怒].g, 0.21176471f);
    EXPECT_EQ(Configs::CareerColorDic()[cfg::CareerType::刺客], Net::Color(0, 0, 0, 1));
    EXPECT_EQ(Configs::CareerColorDic()[cfg::CareerType::法师],
              Net::Color(36 / 255.0f, 10 / 255.0f, 64 / 255.0f, 1));
    EXPECT_TRUE(Configs::Q_Color()[2].hex.empty());
    EXPECT_THROW(Configs::Q_Color()[5], platform::KeyNotFoundException);
    EXPECT_THROW(Configs::CareerColorDic()[cfg::CareerType::全职业], platform::KeyNotFoundException);
    EXPECT_EQ(Configs::EQUIP_GRID_MAX, 200);
    EXPECT_EQ(Configs::AD_NUM, 20);
}

}  // namespace
