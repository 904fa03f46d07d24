#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_GOOD_COLUMNS(X, C)         \
    X(C, Int, "prop_id", PropId)       \
    X(C, String, "name", Name)         \
    X(C, Int, "price", Price)          \
    X(C, String, "desc", Desc)         \
    X(C, Int, "price_type", PriceType) \
    X(C, String, "spriteName", SpriteName)

namespace cfg {

// One good of the prop shop.
class Good final : public RowOf<Good> {
    CFG_ROW_MEMBERS(Good, 7, "ID", ID, CFG_GOOD_COLUMNS)
};

}  // namespace cfg
