#pragma once

#include <cstdint>

namespace SrcFramework {

// The battle's effect kinds, one effect pool each. Member names are the effects' own names.
enum class PoolType : int32_t {
    普攻1 = 0,
    增益1 = 1,
    技能1 = 2,
    治疗1 = 3,
    治疗2 = 4,
    灼烧 = 5,
    技能2 = 6,
    技能3 = 7,
    技能4 = 8,
    中毒 = 9,
};

}  // namespace SrcFramework
