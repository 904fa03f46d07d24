#pragma once

#include "game/data/config/CfgEnums.h"
#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_EQUIPCONSUME_COLUMNS(X, C)    \
    X(C, Enum<ConsumeType>, "type", Type) \
    X(C, Int, "Level", Level)             \
    X(C, Long, "coin", Coin)              \
    X(C, Long, "diamond", Diamond)        \
    X(C, IntMap, "props_dic", PropsDic)

namespace cfg {

// One cost of one forge step; enhancement rows are keyed 10 + their Level.
class EquipConsume final : public RowOf<EquipConsume> {
    CFG_ROW_MEMBERS(EquipConsume, 9, "ID", ID, CFG_EQUIPCONSUME_COLUMNS)
};

}  // namespace cfg
