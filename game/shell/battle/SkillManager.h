#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/ProtoType.h"
#include "game/shell/SrcMonoSingleton.h"

namespace cfg {
class Skill;
}

namespace SrcFramework {

class GameEntity;
namespace Graphs {
class SkillGraph;
}

// The skill graphs and the player's skill levels, which every skill number depends on. When created it
// loads every skill graph of the resource folder kSkillFolder; releasing a skill plays its graph for the
// caster. Main thread only.
class SkillManager : public SrcMonoSingleton<SkillManager> {
public:
    static constexpr std::string_view kFullTypeName = "SkillManager";
    static constexpr const char* kSkillFolder = "技能数据";
    // The one-way message of a successful steal.
    static constexpr uint16_t kStealRequest = static_cast<uint16_t>(game::ProtoType::Steal);

    std::vector<std::shared_ptr<Graphs::SkillGraph>> skills;

    // The level of `skill_id` in the record of the skill's role: its skills column's entry for the
    // skill's type. A skill id missing from the table raises the missing-key error; a role the player
    // does not own raises the missing-key error and a skills column without the type's entry the
    // index-out-of-range error, each naming the role and the skill.
    static int32_t GetSkillLevelBySkillID(int32_t skill_id);

    // Plays the first graph whose id is the skill's for `attacker` (its animator gets the trigger "atk");
    // without one, the console note "{0} 没有匹配的技能 {1}". Nothing when `model` is null.
    void ReleaseSkill(GameEntity& attacker, const std::shared_ptr<const cfg::Skill>& model);
    // Sends the steal message one way on the current client; nothing without a client.
    static void SendSteal();

    void OnInit() override;
};

}  // namespace SrcFramework
