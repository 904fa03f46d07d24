#pragma once

#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace game {

// The gift-code window: exchanges the typed code (as typed) for props through request 307. Answer 0
// adds the props of the client's own gift row with that code, answer 1 the props the reply names. The
// typed text stays after an exchange. Main thread only.
class UI_CDKEY final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_CDKEY";

    platform::Handle<platform::ui::InputField> cdk_inputfield;
    platform::Handle<platform::ui::Button> Exchange_Button;

    void OnInit() override;
    platform::Task<> ReqGiftsInfo();

private:
    // Code 0: the props of the first gift row whose Code is `code`.
    static void AddLocalGift(const std::string& code);
    // Code 1: the props the reply's JSON text names.
    static void AddRepliedGift(const std::string& json);
    // Adds one prop stack the exchange granted; a prop id without a row is logged and skipped.
    static void AddGranted(int32_t pid, int32_t count);
};

}  // namespace game
