#pragma once

#include <array>
#include <cstdint>

#include "game/data/config/EnumText.h"

// An equipment item's quality. Member names are display texts.
enum class Quality : int32_t { 白 = 0, 绿 = 1, 蓝 = 2, 橙 = 3, 红 = 4, 随机 = 5 };

template <>
struct cfg::EnumTraits<Quality> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumMember, 6> members{
        {{0, "白"}, {1, "绿"}, {2, "蓝"}, {3, "橙"}, {4, "红"}, {5, "随机"}}};
};
