/*
 * Injected presses and releases collect in pending sets, which a BeforeUpdate frame step turns
 * into the down and up sets for one frame. The held set and the pointer position change at once
 * instead. Pointer events bypass the frame step and reach the target's listeners inside the
 * injecting call.
 */
#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"

namespace platform {

Input::Input(Engine& engine)
    : engine_(engine),
      step_(engine.AddFrameStep(FramePhase::BeforeUpdate, "Input", [this] { BeginFrame(); })) {}

Input::~Input() {
    engine_.Steps().Remove(step_);
}

Input& Input::Of(Engine& engine) {
    return engine.Service<Input>();
}

void Input::Press(int32_t code) {
    pendingDown_.insert(code);
    held_.insert(code);
}

void Input::Release(int32_t code) {
    // Releasing a code that was never pressed leaves no trace. A press and release between two
    // frames shows as both down and up in the next frame, though no longer held.
    if (held_.erase(code) > 0 || pendingDown_.contains(code)) pendingUp_.insert(code);
}

void Input::BeginFrame() {
    down_ = std::move(pendingDown_);
    up_ = std::move(pendingUp_);
    // A moved-from set has unspecified contents, so it is cleared before collecting again.
    pendingDown_.clear();
    pendingUp_.clear();
}

template <class Listener, class Call>
int Input::Dispatch(SceneObject& target, Call call) {
    if (!target.ActiveInHierarchy()) return 0;
    int taken = 0;
    for (Component* component : target.Components()) {
        auto* listener = dynamic_cast<Listener*>(component);
        if (listener == nullptr || !component->IsActiveAndEnabled()) continue;
        call(*listener);
        ++taken;
    }
    return taken;
}

int Input::PressPointer(SceneObject& target, const Vector2& position, int32_t button) {
    // The delta needs the old position: from (10, 10) to (14, 10) it is (4, 0).
    const PointerEvent event{position, position - pointerPosition_, button};
    pointerPosition_ = position;
    // Remembered because DragPointer is given no button.
    dragButton_ = button;
    return Dispatch<IPointerPressListener>(target,
                                           [&](IPointerPressListener& h) { h.OnPointerPressed(event); });
}

int Input::DragPointer(SceneObject& target, const Vector2& position) {
    const PointerEvent event{position, position - pointerPosition_, dragButton_};
    pointerPosition_ = position;
    return Dispatch<IDragListener>(target, [&](IDragListener& h) { h.OnDragged(event); });
}

int Input::ReleasePointer(SceneObject& target, const Vector2& position, int32_t button) {
    const PointerEvent event{position, position - pointerPosition_, button};
    pointerPosition_ = position;
    return Dispatch<IPointerReleaseListener>(target,
                                             [&](IPointerReleaseListener& h) { h.OnPointerReleased(event); });
}

}  // namespace platform
