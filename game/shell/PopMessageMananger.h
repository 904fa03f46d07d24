#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The one way the game tells the player something short: toasts, queued and shown one per interval of
// game time (none dropped, none in the first interval), floating up from 280 units above the Top
// window layer's anchor; and the single confirm dialog, whose buttons each run their action, when
// given, before the dialog closes. A second dialog replaces the first's texts and actions. Main thread
// only.
class PopMessageMananger : public SrcFramework::SrcMonoSingleton<PopMessageMananger> {
public:
    static constexpr std::string_view kFullTypeName = "PopMessageMananger";
    using Action = std::function<void()>;

    // Scene data: the toast display, the pause before each toast (seconds of game time), the dialog's
    // buttons, text labels and object.
    platform::Handle<platform::FloatingNumberDisplay> msgTextMsg;
    std::deque<std::string> msgQueue;
    float msg_Interval = 0.5f;
    platform::Handle<platform::ui::Button> Dialog_Ok_Btn;
    platform::Handle<platform::ui::Button> Dialog_Cancel_Btn;
    platform::Handle<platform::ui::Text> Dialog_Ok_Text;
    platform::Handle<platform::ui::Text> Dialog_Cancel_Text;
    platform::Handle<platform::ui::Text> Dialog_Title_Text;
    platform::Handle<platform::ui::Text> Dialog_Content_Text;
    platform::Handle<platform::SceneObject> DialogGo;

    // Queues a toast and returns at once.
    void ShowTextMsg(const std::string& Msg);
    // Shows the dialog and returns at once; the actions run on a button press.
    void ShowDialog(const std::string& Msg, const std::string& title = {}, Action ok = {}, Action cancel = {},
                    const std::string& ok_text = "确定", const std::string& cancel_text = "取消");

    // Keeps the object across scene loads and starts the toast routine.
    void OnInit() override;

private:
    platform::Task<> ToastRoutine();

    platform::Task<> routine_;
};

}  // namespace game
