#pragma once

#include "game/data/config/RowPattern.h"

// The columns after the key "ID", in declaration order.
#define CFG_GRADE_COLUMNS(X, C)                       \
    X(C, Long, "RoleNeedExp", RoleNeedExp)            \
    X(C, Long, "RoleNeedCoin", RoleNeedCoin)          \
    X(C, Int, "RoleNeedBreak", RoleNeedBreak)         \
    X(C, Int, "RoleNeedBlueBreak", RoleNeedBlueBreak) \
    X(C, Long, "SkillCoin", SkillCoin)                \
    X(C, Long, "PlayerNeedExp", PlayerNeedExp)        \
    X(C, Int, "OfflineCoin", OfflineCoin)             \
    X(C, Int, "OfflineExpball", OfflineExpball)       \
    X(C, Int, "OfflineDiamond", OfflineDiamond)       \
    X(C, Int, "OfflineBreak", OfflineBreak)

namespace cfg {

// One costs and yields per level (a role's, the player's, a skill's or the offline battle level).
class Grade final : public RowOf<Grade> {
    CFG_ROW_MEMBERS(Grade, 11, "ID", ID, CFG_GRADE_COLUMNS)
};

}  // namespace cfg
