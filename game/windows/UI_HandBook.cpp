/*
 * Builds the grid of role cells and fills the detail panel. Creation copies the template once per
 * role and gives each cell's button a listener that holds the role; a click passes it to
 * ShowRoleInfo, which formats the text with RoleInfoText and writes it into the panel.
 */
#include "game/windows/UI_HandBook.h"

#include "game/shell/RoleManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

namespace game {

void HandBookRoleItem::LinkWidgets() {
    const platform::SceneObject& root = GetSceneObject();
    platform::SceneObject* name = root.FindChild("RoleName_Text");
    platform::SceneObject* icon = root.FindChild("RoleIcon_Image");
    RoleName_Text = name != nullptr ? name->GetComponent<platform::ui::Text>() : nullptr;
    RoleIcon_Image = icon != nullptr ? icon->GetComponent<platform::ui::Image>() : nullptr;
}

void UI_HandBook::OnInit() {
    UIBase::OnInit();
    if (!cellTemplate || !ori) return;
    platform::Handle<UI_HandBook> self(this);
    for (const auto& role : RoleManager::I()->allRoles) {
        if (role == nullptr) continue;
        platform::SceneObject& cell = GetEngine().Instantiate(*cellTemplate, ori.Get());
        // The copy is switched on explicitly, so the template itself can stay inactive in the
        // window.
        cell.SetActive(true);
        if (auto* item = cell.GetComponent<HandBookRoleItem>()) {
            // Linking has to come first: until then the copy's handles point at the template's
            // widgets, and the name and icon would be written there.
            item->LinkWidgets();
            if (item->RoleName_Text) item->RoleName_Text->text = role->Name;
            if (item->RoleIcon_Image) item->RoleIcon_Image->sprite = role->Icon;
        }
        if (auto* button = cell.GetComponent<platform::ui::Button>())
            button->onClick.AddListener([self, role] {
                if (UI_HandBook* window = self.Get()) window->ShowRoleInfo(role);
            });
    }
}

std::string UI_HandBook::RoleInfoText(SrcFramework::RoleEntityData& data) {
    static constexpr const char* kKinds[] = {"登场技", "大招", "被动"};
    std::string text = data.Name;
    // The index picks both the heading and the skill, so 0, 1 and 2 have to mean the same kind in
    // both. A missing skill keeps its heading with nothing after the colon.
    for (int32_t i = 0; i < 3; ++i) {
        const auto skill = data.GetSkillInfo(i);
        text += "\n<color=yellow>";
        text += kKinds[i];
        text += ":";
        if (skill != nullptr) text += skill->Name();
        text += "</color>\n";
        if (skill != nullptr) text += skill->Description();
    }
    return text + "\n";
}

void UI_HandBook::ShowRoleInfo(const std::shared_ptr<SrcFramework::RoleEntityData>& data) {
    platform::SceneObject* panel = infoPanel.Get();
    if (panel == nullptr || data == nullptr) return;
    panel->SetActive(true);
    if (platform::SceneObject* icon = panel->FindChild("Image_UserIcon"))
        if (auto* image = icon->GetComponent<platform::ui::Image>()) image->sprite = data->Icon;
    if (platform::SceneObject* info = panel->FindChild("Text_Info"))
        if (auto* label = info->GetComponent<platform::ui::Text>()) label->text = RoleInfoText(*data);
}

}  // namespace game
