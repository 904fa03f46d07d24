/*
 * Forwards a component's calls by name to the engine's DelayedCalls, passing the component along
 * so that requests, cancellations and queries concern it alone. The service is looked up at each
 * call through the scene object, so an unattached component gets the null-reference error.
 */
#include "platform/engine/Component.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/Engine.h"

// A component's calls by name on later frames, kept by the engine's DelayedCalls.

namespace platform {

void Component::Invoke(std::string_view methodName, float delaySeconds) {
    // When the engine hands out no service, the request is dropped without an error.
    if (DelayedCalls* calls = GetEngine().ServiceWhileRunning<DelayedCalls>())
        calls->CallLater(*this, methodName, delaySeconds);
}

void Component::InvokeRepeating(std::string_view methodName, float delaySeconds, float repeatSeconds) {
    if (DelayedCalls* calls = GetEngine().ServiceWhileRunning<DelayedCalls>())
        calls->CallRepeating(*this, methodName, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
    if (DelayedCalls* calls = GetEngine().ServiceWhileRunning<DelayedCalls>()) calls->Cancel(*this);
}

void Component::CancelInvoke(std::string_view methodName) {
    if (DelayedCalls* calls = GetEngine().ServiceWhileRunning<DelayedCalls>())
        calls->Cancel(*this, methodName);
}

bool Component::IsInvoking() const {
    // A missing service reads as nothing pending, so callers need no check of their own.
    const DelayedCalls* calls = GetEngine().ServiceWhileRunning<DelayedCalls>();
    return calls != nullptr && calls->IsPending(*this);
}

bool Component::IsInvoking(std::string_view methodName) const {
    const DelayedCalls* calls = GetEngine().ServiceWhileRunning<DelayedCalls>();
    return calls != nullptr && calls->IsPending(*this, methodName);
}

}  // namespace platform
