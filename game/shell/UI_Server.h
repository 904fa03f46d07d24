#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"

namespace game {

// A server-choice window that no code opens: the drop-down points the client manager at one of its
// hosts (the template's list, or the settings file's choices when it gives none); the select button
// connects and, on success, closes this window and opens the login window. Main thread only.
class UI_Server final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Server";

    platform::Handle<platform::ui::Button> SelectBtn;
    platform::Handle<platform::ui::Dropdown> Server_DropDown;
    std::vector<std::string> ips;

    platform::Task<> OnSelect();

protected:
    void OnStart() override;

private:
    platform::Task<> select_;
};

}  // namespace game
