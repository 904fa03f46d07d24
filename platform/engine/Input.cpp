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
    if (held_.erase(code) > 0 || pendingDown_.contains(code)) pendingUp_.insert(code);
}

void Input::BeginFrame() {
    down_ = std::move(pendingDown_);
    up_ = std::move(pendingUp_);
    pendingDown_.clear();
    pendingUp_.clear();
}

template <class Handler, class Call>
int Input::Dispatch(SceneObject& target, Call call) {
    if (!target.ActiveInHierarchy()) return 0;
    int taken = 0;
    for (Component* component : target.Components()) {
        auto* handler = dynamic_cast<Handler*>(component);
        if (handler == nullptr || !component->IsActiveAndEnabled()) continue;
        call(*handler);
        ++taken;
    }
    return taken;
}

int Input::PointerDown(SceneObject& target, const Vector2& position, int32_t button) {
    const PointerEventData event{position, position - mousePosition_, button};
    mousePosition_ = position;
    dragButton_ = button;
    return Dispatch<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
}

int Input::Drag(SceneObject& target, const Vector2& position) {
    const PointerEventData event{position, position - mousePosition_, dragButton_};
    mousePosition_ = position;
    return Dispatch<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(event); });
}

int Input::PointerUp(SceneObject& target, const Vector2& position, int32_t button) {
    const PointerEventData event{position, position - mousePosition_, button};
    mousePosition_ = position;
    return Dispatch<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
}

}  // namespace platform
