#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_SIGN_COLUMNS(X, C)             \
    X(C, String, "Name", Name)             \
    X(C, String, "SpriteName", SpriteName) \
    X(C, Int, "Coin", Coin)                \
    X(C, Int, "Diamond", Diamond)

namespace cfg {

// One sign-in entry (loaded, not read by the game).
class Sign final : public RowOf<Sign> {
    CFG_ROW_MEMBERS(Sign, 14, "ID", ID, CFG_SIGN_COLUMNS)
};

}  // namespace cfg
