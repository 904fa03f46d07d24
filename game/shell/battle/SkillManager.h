#pragma once

#include <cstdint>

namespace SrcFramework {

// The player's skill levels, which every skill number depends on. (The skill graphs and their release
// join it with the battle stage.) Main thread only.
class SkillManager {
public:
    // The level of `skill_id` in the record of the skill's role: its skills column's entry for the
    // skill's type. A skill id missing from the table raises the missing-key error; a role the player
    // does not own raises the missing-key error and a skills column without the type's entry the
    // index-out-of-range error, each naming the role and the skill.
    static int32_t GetSkillLevelBySkillID(int32_t skill_id);
};

}  // namespace SrcFramework
