/*
 * Forwards starting and stopping routines by name to the engine's Routines, looked up at each call
 * through the owning scene object.
 */
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routines.h"

// A component's routines started by name, kept by the engine's Routines.

namespace platform {

Coroutine Component::StartCoroutine(std::string_view routineName) {
    Routines* routines = GetEngine().ServiceWhileRunning<Routines>();
    // Without the service the caller gets an empty handle, whose IsValid and IsRunning are both
    // false.
    return routines != nullptr ? routines->Start(*this, routineName) : Coroutine();
}

void Component::StopCoroutine(std::string_view routineName) {
    if (Routines* routines = GetEngine().ServiceWhileRunning<Routines>()) routines->Stop(*this, routineName);
}

void Component::StopAllCoroutines() {
    if (Routines* routines = GetEngine().ServiceWhileRunning<Routines>()) routines->StopAll(*this);
}

}  // namespace platform
