/*
 * Checks how config enums turn into text, both through cfg::EnumToString and through fmt. Numbers
 * are cast straight to the enum, so values without a member name are covered too.
 */
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/data/config/CfgEnums.h"
#include "game/data/constants/AttributeType.h"
#include "game/data/constants/FetterType.h"
#include "game/data/constants/Quality.h"

namespace {

template <class E>
std::string Text(int32_t value) {
    return cfg::EnumToString(static_cast<E>(value));
}

TEST(EnumTextTest, PrintsMemberNamesFlagCombinationsAndBareNumbers) {
    // 40 is 8 + 32, and the names are joined from the lowest bit up.
    EXPECT_EQ(Text<cfg::CareerType>(40), "弓兵, 法师");
    EXPECT_EQ(Text<cfg::CareerType>(0), "全职业");
    EXPECT_EQ(Text<cfg::CareerType>(2 + 16 + 32), "刺客, 战士, 法师");
    // 9 is 8 + 1: one unnamed bit makes the whole value print as a number, not as a partial list.
    EXPECT_EQ(Text<cfg::CareerType>(9), "9");  // bit 1 is no career
    EXPECT_EQ(Text<cfg::CareerType>(-1), "-1");
    // FetterType has no name for zero, unlike CareerType above, so the digit is printed.
    EXPECT_EQ(Text<FetterType>(0), "0");
    EXPECT_EQ(Text<FetterType>(4 + 64), "火焰, 暴怒");
    EXPECT_EQ(Text<cfg::EquipType>(9), "9");
    EXPECT_EQ(Text<cfg::EquipType>(3), "副武器");
    EXPECT_EQ(Text<cfg::EquipSortType>(6), "盾牌");
    EXPECT_EQ(Text<cfg::EquipSortType>(7), "7");
    EXPECT_EQ(Text<cfg::ConsumeType>(1), "品质提升");
    EXPECT_EQ(Text<cfg::SkillType>(2), "UB");
    EXPECT_EQ(Text<AttributeType>(7), "装备基础属性提升");
    EXPECT_EQ(Text<Quality>(5), "随机");
    EXPECT_EQ(fmt::format("初始品质:{0}", Quality::橙), "初始品质:橙");
}

}  // namespace
