/*
 * Defines the choices that skill graph nodes carry, and ties each number to the text that stands
 * for it in graph files. The enums give the code its constants, while the EnumTraits
 * specialisations give the config reader a list of number and name pairs. Nothing links the two
 * automatically, so a member added to an enum needs an entry in its list as well.
 */
#pragma once

#include <array>
#include <cstdint>

#include "game/data/config/EnumText.h"
#include "game/shell/battle/PoolType.h"

namespace SrcFramework::Enum {

// Whom a target node picks. The Specific_ kinds pick nobody.
enum class TargetType : int32_t {
    Self = 0,
    AllPlayer = 1,
    AllMonster = 2,
    RD_Player_1 = 3,
    RD_Player_2 = 4,
    RD_Player_3 = 5,
    RD_Monster_1 = 6,
    RD_Monster_2 = 7,
    RD_Monster_3 = 8,
    Specific_Player = 9,
    Specific_Monster = 10,
    Specific_All = 11,
    LowestHPPlayer = 12,
    Boss = 13,
};

}  // namespace SrcFramework::Enum

namespace SrcFramework {

// What a behaviour node does to each target.
enum class BehaviorType : int32_t { Damage = 0, Treat = 1, AddShield = 2, Steal = 3 };
// Normal: the amount is the skill number; PercentNum: PercentNum times the target's total MaxHP.
enum class ValueType : int32_t { Normal = 0, PercentNum = 1 };
// The named events a trigger node listens to; the member name is the event's name.
enum class TriggerEnum : int32_t { 攻击时触发 = 0 };

}  // namespace SrcFramework

// Member names, as the graph files write them.
template <>
struct cfg::EnumTraits<SrcFramework::Enum::TargetType> {
    // Values are whole choices and not bits to combine: 3 is RD_Player_1, not AllPlayer together
    // with AllMonster.
    static constexpr bool isFlags = false;
    // The array length must grow with the list. Too many entries fail to compile, but too few
    // leave value-initialised ones at the end without an error.
    static constexpr std::array<EnumMember, 14> members{{{0, "Self"},
                                                         {1, "AllPlayer"},
                                                         {2, "AllMonster"},
                                                         {3, "RD_Player_1"},
                                                         {4, "RD_Player_2"},
                                                         {5, "RD_Player_3"},
                                                         {6, "RD_Monster_1"},
                                                         {7, "RD_Monster_2"},
                                                         {8, "RD_Monster_3"},
                                                         {9, "Specific_Player"},
                                                         {10, "Specific_Monster"},
                                                         {11, "Specific_All"},
                                                         {12, "LowestHPPlayer"},
                                                         {13, "Boss"}}};
};

// An explicit specialisation has to be declared before the first use that would instantiate the
// template, which is why it sits in the header with the enum.
template <>
struct cfg::EnumTraits<SrcFramework::BehaviorType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 4> members{
        {{0, "Damage"}, {1, "Treat"}, {2, "AddShield"}, {3, "Steal"}}};
};

// The second name is also that of a separate number field on the behaviour node; the loader
// requires that field for both kinds.
template <>
struct cfg::EnumTraits<SrcFramework::ValueType> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 2> members{{{0, "Normal"}, {1, "PercentNum"}}};
};

// With a single member at 0, a zero-initialised TriggerEnum already names this event. The text is
// a literal of its own, so renaming the enumerator does not change it.
template <>
struct cfg::EnumTraits<SrcFramework::TriggerEnum> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 1> members{{{0, "攻击时触发"}}};
};

// The effect kinds come from PoolType.h and only receive their names here.
template <>
struct cfg::EnumTraits<SrcFramework::PoolType> {
    static constexpr bool isFlags = false;
    // The digit in a name says nothing about its value: 技能1 is 2 while 技能2 is 6, so a value cannot
    // be worked out from the name.
    static constexpr std::array<EnumMember, 10> members{{{0, "普攻1"},
                                                         {1, "增益1"},
                                                         {2, "技能1"},
                                                         {3, "治疗1"},
                                                         {4, "治疗2"},
                                                         {5, "灼烧"},
                                                         {6, "技能2"},
                                                         {7, "技能3"},
                                                         {8, "技能4"},
                                                         {9, "中毒"}}};
};
