#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_EXCHANGE_COLUMNS(X, C) \
    X(C, Int, "prop_id", PropId)   \
    X(C, String, "name", Name)     \
    X(C, Int, "price", Price)      \
    X(C, String, "desc", Desc)     \
    X(C, Int, "price_type", PriceType)

namespace cfg {

// One good of the exchange shop.
class Exchange final : public RowOf<Exchange> {
    CFG_ROW_MEMBERS(Exchange, 5, "ID", ID, CFG_EXCHANGE_COLUMNS)
};

}  // namespace cfg
