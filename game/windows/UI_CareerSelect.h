#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// The career choice of a player without roles, opened over the lobby: toggle i picks career i, the
// confirm asks the server for that career's role (request 309) and closes at once; the role arrives as
// the server's new-role push. Main thread only.
class UI_CareerSelect final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_CareerSelect";

    // One role asset per career offered (template data).
    std::vector<std::shared_ptr<SrcFramework::RoleEntityData>> careerDatas;
    platform::Handle<platform::ui::Image> RoleIcon;
    platform::Handle<platform::ui::Text> Desc_Text;
    // Toggle i stands for careerDatas[i].
    std::vector<platform::Handle<platform::ui::Toggle>> careerTogs;
    int32_t selectIndex = 0;
    platform::Handle<platform::ui::Button> ConfirmBtn;

    void OnInit() override;
    // The chosen career's picture and description.
    void RefreshUI();
    void ConfirmBtnClick();
    platform::Task<> ReqCreateRole();

private:
    const SrcFramework::RoleEntityData* Selected() const;
};

}  // namespace game
