#pragma once

#include <array>
#include <cstdint>

#include "game/data/config/EnumText.h"

// The enumerations that the configuration rows use. Member names are display texts.

namespace cfg {

// The careers allowed to wear an item, or a role's own career (one flag). 0 means every career.
enum class CareerType : int32_t { 全职业 = 0, 刺客 = 2, 奶妈 = 4, 弓兵 = 8, 战士 = 16, 法师 = 32 };

// The wear slot of an equipment item.
enum class EquipType : int32_t { 主武器 = 0, 上衣 = 1, 鞋子 = 2, 副武器 = 3, 项链 = 4, 戒指 = 5 };

// The kind of an equipment item; selects its two base stats.
enum class EquipSortType : int32_t {
    主武器 = 0,
    上衣 = 1,
    鞋子 = 2,
    副武器 = 3,
    项链 = 4,
    戒指 = 5,
    盾牌 = 6
};

// The forge operation a cost row belongs to.
enum class ConsumeType : int32_t { 洗练 = 0, 品质提升 = 1, 强化 = 2 };

// A skill's slot on its role.
enum class SkillType : int32_t { Start = 1, UB = 2, Passivity = 3 };

template <>
struct EnumTraits<CareerType> {
    static constexpr bool isFlags = true;
    static constexpr std::array<EnumMember, 6> members{
        {{0, "全职业"}, {2, "刺客"}, {4, "奶妈"}, {8, "弓兵"}, {16, "战士"}, {32, "法师"}}};
};

template <>
struct EnumTraits<EquipType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 6> members{
        {{0, "主武器"}, {1, "上衣"}, {2, "鞋子"}, {3, "副武器"}, {4, "项链"}, {5, "戒指"}}};
};

template <>
struct EnumTraits<EquipSortType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 7> members{
        {{0, "主武器"}, {1, "上衣"}, {2, "鞋子"}, {3, "副武器"}, {4, "项链"}, {5, "戒指"}, {6, "盾牌"}}};
};

template <>
struct EnumTraits<ConsumeType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 3> members{{{0, "洗练"}, {1, "品质提升"}, {2, "强化"}}};
};

template <>
struct EnumTraits<SkillType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 3> members{{{1, "Start"}, {2, "UB"}, {3, "Passivity"}}};
};

}  // namespace cfg
