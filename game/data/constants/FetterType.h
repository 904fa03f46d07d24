#pragma once

#include <array>
#include <cstdint>

#include "game/data/config/EnumText.h"

// The bonds a role counts for, as bit flags; a role may carry several. Member names are display texts.
enum class FetterType : int32_t { 血契 = 2, 火焰 = 4, 铁壁 = 8, 精准 = 16, 神速 = 32, 暴怒 = 64 };

template <>
struct cfg::EnumTraits<FetterType> {
    static constexpr bool isFlags = true;
    static constexpr std::array<EnumMember, 6> members{
        {{2, "血契"}, {4, "火焰"}, {8, "铁壁"}, {16, "精准"}, {32, "神速"}, {64, "暴怒"}}};
};
