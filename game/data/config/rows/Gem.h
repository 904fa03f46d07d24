#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_GEM_COLUMNS(X, C) \
    X(C, Long, "HP", HP)      \
    X(C, Long, "ATK", ATK)    \
    X(C, Long, "DEF", DEF)    \
    X(C, Long, "ARIT", ARIT)  \
    X(C, Long, "CriDamage", CriDamage)

namespace cfg {

// One stat bonus of one gem; the key is the gem's prop id.
class Gem final : public RowOf<Gem> {
    CFG_ROW_MEMBERS(Gem, 17, "ID", ID, CFG_GEM_COLUMNS)
};

}  // namespace cfg
