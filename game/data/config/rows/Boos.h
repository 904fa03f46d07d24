#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_BOOS_COLUMNS(X, C)                         \
    X(C, Int, "SoliderID", SoliderID)                  \
    X(C, String, "Name", Name)                         \
    X(C, Int, "Level", Level)                          \
    X(C, String, "ReqMatSpriteName", ReqMatSpriteName) \
    X(C, Int, "ReqMatID", ReqMatID)                    \
    X(C, EntryList, "RewardList", RewardList)          \
    X(C, Int, "BGIndex", BGIndex)                      \
    X(C, Int, "NeedSweepNum", NeedSweepNum)

namespace cfg {

// One boss level; ID is also the boss's entity id and ID - 2999 its position. RewardList holds "id_count"
// entry texts.
class Boos final : public RowOf<Boos> {
    CFG_ROW_MEMBERS(Boos, 13, "ID", ID, CFG_BOOS_COLUMNS)
};

}  // namespace cfg
