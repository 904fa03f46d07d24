#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_TASK_COLUMNS(X, C)     \
    X(C, String, "Desc", Desc)     \
    X(C, Long, "coin", Coin)       \
    X(C, Long, "diamond", Diamond) \
    X(C, IntMap, "props_dic", PropsDic)

namespace cfg {

// One reward of one task; ids below 2000 are daily tasks.
class Task final : public RowOf<Task> {
    CFG_ROW_MEMBERS(Task, 10, "ID", ID, CFG_TASK_COLUMNS)
};

}  // namespace cfg
