#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cfg {
class Skill;
}
namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// The skill window of one role (opened with a UISkillArg): the role's three skills with their levels,
// the selected skill's description and cost, and the skill upgrade (request 313). Each open selects the
// first skill again. A skill may not pass the role's level; coins are the server's to check. Main thread
// only.
class UI_RoleSkill final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_RoleSkill";

    std::shared_ptr<SrcFramework::RoleEntityData> roleData;
    std::shared_ptr<const cfg::Skill> currentSelectSkill;
    int32_t current_select_index = 0;
    platform::Handle<platform::ui::Text> skillDesTmp, skillUpgradeTmp;
    // Each with the children "Icon" (image), "Name_Text", "Level_Text", "Type_Text" and a button on
    // itself.
    std::vector<platform::Handle<platform::SceneObject>> skillBtnItems;
    platform::Handle<platform::ui::Button> UpgradeSkill_Button;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    // The selected skill's text with its number, and its upgrade cost.
    void RefreshDesUI();
    // The skill buttons: icon, name, level and type of each skill.
    void RefreshUI();
    // The upgrade of the selected skill (313); not awaited by its callers.
    platform::Task<> UpgradeSkill();

    // The description with every "$" replaced by the number in red.
    static std::string FillDescription(const std::string& description, int32_t number);

private:
    void Select(int32_t index);
    void OnUpgradeClick();
};

}  // namespace game
