#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Coroutine.h"

namespace platform {

class Component;

// Starts one routine on a component of the type it was registered for; the component's exact type is
// checked before it is called.
using RoutineStarter = std::function<std::shared_ptr<RoutineRun>(Component&)>;

// The routines that a component type lets be started by name (Component::StartCoroutine): per exact
// component type, a name and the function that starts it. Only registered routines can be started by a
// name; a derived type registers its own. Frame-loop task routines are registered through
// platform/tasks/TaskRoutines.h. Registration may happen on any thread; look-ups are main-thread calls.
class RoutineMethods {
public:
    // Raises the argument error for an empty name, an empty starter, or a name the type already has.
    static void Register(std::type_index componentType, std::string name, RoutineStarter start);
    // The starter of `name` for the component's own type, or null.
    static const RoutineStarter* Find(const Component& component, std::string_view name);
};

}  // namespace platform
