/*
 * Finds the level through two lookups: the skill table gives the role and the type, and the role's
 * record holds the levels as text, from which the type picks one.
 */
#include "game/shell/battle/SkillManager.h"

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/records/JsonColumns.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/BattleRecords.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

int32_t SkillManager::GetSkillLevelBySkillID(int32_t skill_id) {
    const BattleRecords& records = BattleRecords::Current();
    const auto& row = records.Tables().TBSkill[skill_id];
    const auto* role = records.Player().roles_data.Find(row->RoleID());
    if (role == nullptr || !*role) {
        throw platform::KeyNotFoundException(
            fmt::format("Skill {0}: the player does not own its role {1}.", skill_id, row->RoleID()));
    }
    // The column is the server's text: its array may be shorter than the skill types.
    const std::vector<int32_t> levels = Ashgrove::ParseSkillLevels((*role)->Skills());
    // Type value 3 reads entry 2 of "[3,3,3]". Type value 0 would give -1, so the check below
    // needs its lower bound as well as its upper one.
    const int32_t slot = static_cast<int32_t>(row->Type()) - 1;
    if (slot < 0 || slot >= static_cast<int32_t>(levels.size())) {
        throw platform::IndexOutOfRangeException(
            fmt::format("Skill {0}: the skills of role {1} hold no level at position {2}.", skill_id,
                        row->RoleID(), slot));
    }
    return levels[static_cast<size_t>(slot)];
}

}  // namespace SrcFramework
