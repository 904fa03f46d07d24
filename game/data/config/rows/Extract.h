#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_EXTRACT_COLUMNS(X, C)          \
    X(C, String, "Name", Name)             \
    X(C, Int, "Pid", Pid)                  \
    X(C, String, "spriteName", SpriteName) \
    X(C, Int, "rate", Rate)                \
    X(C, Int, "number", Number)

namespace cfg {

// One draw entry (loaded, not read by the game).
class Extract final : public RowOf<Extract> {
    CFG_ROW_MEMBERS(Extract, 15, "ID", ID, CFG_EXTRACT_COLUMNS)
};

}  // namespace cfg
