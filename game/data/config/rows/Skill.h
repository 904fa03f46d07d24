#pragma once

#include "game/data/config/CfgEnums.h"
#include "game/data/config/RowPattern.h"

// The columns after the key "id", in declaration order.
#define CFG_SKILL_COLUMNS(X, C)              \
    X(C, Enum<SkillType>, "type", Type)      \
    X(C, Int, "roleID", RoleID)              \
    X(C, String, "roleName", RoleName)       \
    X(C, String, "Name", Name)               \
    X(C, String, "description", Description) \
    X(C, String, "icon", Icon)

namespace cfg {

// One role skill. A role's skill of a type is the first row in file order with that Type and the role's id as
// RoleID.
class Skill final : public RowOf<Skill> {
    CFG_ROW_MEMBERS(Skill, 2, "id", Id, CFG_SKILL_COLUMNS)
};

}  // namespace cfg
