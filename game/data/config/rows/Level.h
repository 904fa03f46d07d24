#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_LEVEL_COLUMNS(X, C)                     \
    X(C, String, "Name", Name)                      \
    X(C, Int, "MonsterLevel", MonsterLevel)         \
    X(C, IntList, "Monsters", Monsters)             \
    X(C, Int, "BGIndex", BGIndex)                   \
    X(C, Int, "CoinDrop", CoinDrop)                 \
    X(C, Int, "firstDiamondDrop", FirstDiamondDrop) \
    X(C, Int, "ExpballDrop", ExpballDrop)           \
    X(C, Int, "ExpDrop", ExpDrop)

namespace cfg {

// One main-line level; the level map lists the rows in file order.
class Level final : public RowOf<Level> {
    CFG_ROW_MEMBERS(Level, 4, "ID", ID, CFG_LEVEL_COLUMNS)
};

}  // namespace cfg
