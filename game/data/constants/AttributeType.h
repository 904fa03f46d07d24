#pragma once

#include <array>
#include <cstdint>

#include "game/data/config/EnumText.h"

// The stat and affix kinds; the key of the affix-kind table. Member names are display texts.
enum class AttributeType : int32_t {
    最大生命 = 0,
    攻击力 = 1,
    防御力 = 2,
    护甲穿透 = 3,
    行动速度 = 4,
    暴击值 = 5,
    暴伤值 = 6,
    // Raises the item's two base stats by its value in percent.
    装备基础属性提升 = 7,
    最大生命增加 = 8,
    攻击力增加 = 9,
    防御力增加 = 10,
    护甲穿透增加 = 11,
};

template <>
struct cfg::EnumTraits<AttributeType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 12> members{{{0, "最大生命"},
                                                         {1, "攻击力"},
                                                         {2, "防御力"},
                                                         {3, "护甲穿透"},
                                                         {4, "行动速度"},
                                                         {5, "暴击值"},
                                                         {6, "暴伤值"},
                                                         {7, "装备基础属性提升"},
                                                         {8, "最大生命增加"},
                                                         {9, "攻击力增加"},
                                                         {10, "防御力增加"},
                                                         {11, "护甲穿透增加"}}};
};
