#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "id", in declaration order.
#define CFG_PROP_COLUMNS(X, C)             \
    X(C, Int, "type", Type)                \
    X(C, String, "spriteName", SpriteName) \
    X(C, String, "Name", Name)             \
    X(C, Bool, "canUse", CanUse)           \
    X(C, Bool, "canBatch", CanBatch)       \
    X(C, String, "Des", Des)               \
    X(C, Int, "SellPrice", SellPrice)

namespace cfg {

// One prop (item) template; prop stacks of the player record are keyed by its id. Props of Type 2 are gems.
class Prop final : public RowOf<Prop> {
    CFG_ROW_MEMBERS(Prop, 1, "id", Id, CFG_PROP_COLUMNS)
};

}  // namespace cfg
