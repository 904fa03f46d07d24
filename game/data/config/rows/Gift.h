#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_GIFT_COLUMNS(X, C)     \
    X(C, String, "code", Code)     \
    X(C, Long, "coin", Coin)       \
    X(C, Long, "diamond", Diamond) \
    X(C, IntMap, "props_dic", PropsDic)

namespace cfg {

// One reward of one gift code.
class Gift final : public RowOf<Gift> {
    CFG_ROW_MEMBERS(Gift, 12, "ID", ID, CFG_GIFT_COLUMNS)
};

}  // namespace cfg
