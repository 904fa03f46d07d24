#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_ATTR_COLUMNS(X, C)   \
    X(C, String, "Msg", Msg)     \
    X(C, Int, "Rate", Rate)      \
    X(C, Bool, "isSole", IsSole) \
    X(C, Bool, "isGrow", IsGrow) \
    X(C, Int, "Min", Min)        \
    X(C, Int, "Max", Max)        \
    X(C, String, "Suffix", Suffix)

namespace cfg {

// One equipment affix kind; the key is an AttributeType value. A growing kind rolls in Min x level .. Max x
// level.
class Attr final : public RowOf<Attr> {
    CFG_ROW_MEMBERS(Attr, 18, "ID", ID, CFG_ATTR_COLUMNS)
};

}  // namespace cfg
