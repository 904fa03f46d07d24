#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_EVERYDAY_GOOD_COLUMNS(X, C)          \
    X(C, String, "Name", Name)                   \
    X(C, String, "desc", Desc)                   \
    X(C, IntList, "prop_datalist", PropDatalist) \
    X(C, IntList, "Count", Count)                \
    X(C, Int, "price", Price)                    \
    X(C, Int, "price_type", PriceType)           \
    X(C, String, "spriteName", SpriteName)

namespace cfg {

// One good of the daily shop; Count[i] is the count of PropDatalist[i].
class EveryDay_Good final : public RowOf<EveryDay_Good> {
    CFG_ROW_MEMBERS(EveryDay_Good, 6, "ID", ID, CFG_EVERYDAY_GOOD_COLUMNS)
};

}  // namespace cfg
