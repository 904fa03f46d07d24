#pragma once

#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace game {

// The nickname window, shown by the login flow instead of the main window while the player has no
// nickname. A confirmed nickname goes to the server as the record's column change and the main window
// opens. Main thread only.
class UI_Nick final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Nick";

    platform::Handle<platform::ui::InputField> inputNick;
    platform::Handle<platform::ui::Button> confirmBtn;
    // Open the main window after a confirm.
    bool loadMain = false;

    void OnInit() override;
    // Only the empty text is refused ("请输入昵称"); the server checks the rest of the column.
    void OnConfirmClick();
};

}  // namespace game
