#include "platform/engine/Component.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/Engine.h"

// A component's calls by name on later frames, kept by the engine's DelayedCalls.

namespace platform {

namespace {

// The engine's delayed calls, or null once it has shut down (nothing is scheduled any more).
DelayedCalls* CallsOf(const Component& component) {
    Engine& engine = component.GetEngine();
    return engine.IsShutDown() ? nullptr : &engine.Service<DelayedCalls>();
}

}  // namespace

void Component::Invoke(std::string_view methodName, float delaySeconds) {
    if (DelayedCalls* calls = CallsOf(*this)) calls->CallLater(*this, methodName, delaySeconds);
}

void Component::InvokeRepeating(std::string_view methodName, float delaySeconds, float repeatSeconds) {
    if (DelayedCalls* calls = CallsOf(*this))
        calls->CallRepeating(*this, methodName, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
    if (DelayedCalls* calls = CallsOf(*this)) calls->Cancel(*this);
}

void Component::CancelInvoke(std::string_view methodName) {
    if (DelayedCalls* calls = CallsOf(*this)) calls->Cancel(*this, methodName);
}

bool Component::IsInvoking() const {
    const DelayedCalls* calls = CallsOf(*this);
    return calls != nullptr && calls->IsPending(*this);
}

bool Component::IsInvoking(std::string_view methodName) const {
    const DelayedCalls* calls = CallsOf(*this);
    return calls != nullptr && calls->IsPending(*this, methodName);
}

}  // namespace platform
