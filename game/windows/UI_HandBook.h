#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// A cell of the handbook: the role's name and icon (children "RoleName_Text" and "RoleIcon_Image");
// the cell object carries the button.
class HandBookRoleItem final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "HandBookRoleItem";

    platform::Handle<platform::ui::Text> RoleName_Text;
    platform::Handle<platform::ui::Image> RoleIcon_Image;

    // Finds the widgets among the cell's children (a copy of the template links the template's).
    void LinkWidgets();
};

// The handbook: one cell per playable role of the role manager, built once when the window is created;
// a cell's button shows that role with its three skills (their descriptions raw) in the detail panel,
// which stays on the last role shown. Main thread only.
class UI_HandBook final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_HandBook";

    platform::Handle<platform::SceneObject> cellTemplate;
    // The cells' parent.
    platform::Handle<platform::SceneObject> ori;
    // With the children "Image_UserIcon" (image) and "Text_Info" (text label).
    platform::Handle<platform::SceneObject> infoPanel;

    void OnInit() override;
    void ShowRoleInfo(const std::shared_ptr<SrcFramework::RoleEntityData>& data);

    // The detail text of a role: its name, then each skill's kind, name and raw description.
    static std::string RoleInfoText(SrcFramework::RoleEntityData& data);
};

}  // namespace game
