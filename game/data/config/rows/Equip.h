#pragma once

#include "game/data/config/CfgEnums.h"
#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_EQUIP_COLUMNS(X, C)              \
    X(C, String, "Name", Name)               \
    X(C, Int, "Level", Level)                \
    X(C, Enum<EquipType>, "type", Type)      \
    X(C, Enum<EquipSortType>, "Sort", Sort)  \
    X(C, String, "SpriteName", SpriteName)   \
    X(C, String, "Desc", Desc)               \
    X(C, Enum<CareerType>, "career", Career) \
    X(C, Int, "prop1", Prop1)                \
    X(C, Int, "prop2", Prop2)                \
    X(C, StringList, "source", Source)

namespace cfg {

// One equipment template; player equipment refers to it by its equipment id.
class Equip final : public RowOf<Equip> {
    CFG_ROW_MEMBERS(Equip, 3, "ID", ID, CFG_EQUIP_COLUMNS)
};

}  // namespace cfg
