#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_STARUP_COLUMNS(X, C)            \
    X(C, Int, "NeedFragment", NeedFragment) \
    X(C, Int, "HP", HP)                     \
    X(C, Int, "ATK", ATK)                   \
    X(C, Int, "DEF", DEF)                   \
    X(C, Int, "ARM", ARM)                   \
    X(C, Int, "CriRate", CriRate)           \
    X(C, Int, "CriDamage", CriDamage)

namespace cfg {

// One star rank of a role; NeedFragment is what rising to the next rank costs.
class StarUP final : public RowOf<StarUP> {
    CFG_ROW_MEMBERS(StarUP, 16, "ID", ID, CFG_STARUP_COLUMNS)
};

}  // namespace cfg
