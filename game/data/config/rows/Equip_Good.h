#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_EQUIP_GOOD_COLUMNS(X, C)    \
    X(C, Int, "eid", Eid)               \
    X(C, EntryList, "consume", Consume) \
    X(C, Int, "Quality", Quality)

namespace cfg {

// One good of the equipment shop; Consume holds the price as "id_count" entry texts.
class Equip_Good final : public RowOf<Equip_Good> {
    CFG_ROW_MEMBERS(Equip_Good, 8, "ID", ID, CFG_EQUIP_GOOD_COLUMNS)
};

}  // namespace cfg
