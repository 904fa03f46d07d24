/*
 * Shows short messages in two independent ways. Toast texts go into a queue that a single endless
 * routine, started in OnInit, drains one at a time, so callers never wait for the display. The
 * dialog bypasses the queue: each call rewrites the same labels and buttons at once.
 */
#include "game/shell/PopMessageMananger.h"

#include "game/shell/UIComponent.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/FrameAwaiters.h"
#include "platform/tasks/TaskScheduler.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;
using SrcFramework::UI::UILayerType;

void PopMessageMananger::OnInit() {
    GetEngine().KeepAcrossLoads(GetSceneObject());
    platform::TaskScheduler::Current();
    routine_ = ToastRoutine();
    routine_.BindTo(*this);
}

void PopMessageMananger::ShowTextMsg(const std::string& Msg) {
    msgQueue.push_back(Msg);
}

platform::Task<> PopMessageMananger::ToastRoutine() {
    // Bound to this component: the routine ends with it.
    platform::Handle<PopMessageMananger> self(this);
    // The wait comes before the queue check, so with an interval of 0.5 three texts queued
    // together appear about 0.5, 1.0 and 1.5 seconds on.
    for (;;) {
        co_await platform::Delay(self->msg_Interval);
        PopMessageMananger& manager = *self;
        if (manager.msgQueue.empty()) continue;
        // The text is moved out first because pop_front destroys the element.
        const std::string text = std::move(manager.msgQueue.front());
        manager.msgQueue.pop_front();
        platform::SceneObject* top = UIComponent::LayerParent(UILayerType::Top);
        if (top == nullptr) throw platform::NullReferenceException("The Top window layer is not set up.");
        manager.msgTextMsg->SpawnAnchored(text, *top, {0, 280});
    }
}

void PopMessageMananger::ShowDialog(const std::string& Msg, const std::string& title, Action ok,
                                    Action cancel, const std::string& ok_text,
                                    const std::string& cancel_text) {
    DialogGo->SetActive(true);
    // Listeners add up, so without this a press would also run the actions of earlier dialogs.
    Dialog_Ok_Btn->onClick.RemoveAllListeners();
    Dialog_Cancel_Btn->onClick.RemoveAllListeners();
    Dialog_Title_Text->text = title;
    Dialog_Content_Text->text = Msg;
    Dialog_Ok_Text->text = ok_text;
    Dialog_Cancel_Text->text = cancel_text;
    // The listeners hold a handle, not a plain pointer, and test it after the action, which may
    // have destroyed the dialog object.
    platform::Handle<platform::SceneObject> dialog = DialogGo;
    Dialog_Ok_Btn->onClick.AddListener([ok = std::move(ok), dialog] {
        if (ok) ok();
        if (platform::SceneObject* object = dialog.Get()) object->SetActive(false);
    });
    Dialog_Cancel_Btn->onClick.AddListener([cancel = std::move(cancel), dialog] {
        if (cancel) cancel();
        if (platform::SceneObject* object = dialog.Get()) object->SetActive(false);
    });
}

}  // namespace game
