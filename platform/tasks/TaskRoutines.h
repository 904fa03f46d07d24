#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/RoutineMethods.h"
#include "platform/runtime/Exceptions.h"
#include "platform/tasks/Task.h"

// Frame-loop tasks as the routines that a component type lets be started by name:
//   RegisterRoutine<Beacon>("Blink", &Beacon::Blink);   // Task<> Beacon::Blink()
//   beacon.StartCoroutine("Blink");
// The task is bound to the component (it stops when the component is destroyed), and an error it ends
// with is logged with the routine's and the object's names.

namespace platform {

namespace detail {

// A started routine's task, and the task that awaits it to log its error.
class TaskRoutineRun final : public RoutineRun {
public:
    static std::shared_ptr<RoutineRun> Start(Component& component, std::string_view name, Task<> routine);

    bool IsRunning() const override { return !routine_.IsCompleted(); }
    void Stop() override;

private:
    Task<> routine_;
    Task<> logger_;
};

}  // namespace detail

// Registers `routine` to be started on components of type T (exactly) by `name`. Raises the argument
// error for an empty name or routine, or a name T already has.
template <class T>
void RegisterRoutine(std::string name, std::function<Task<>(T&)> routine) {
    static_assert(std::is_base_of_v<Component, T>, "routines are started on components");
    if (!routine) throw ArgumentNullException("routine");
    std::string label = name;
    RoutineMethods::Register(typeid(T), std::move(name),
                             [label = std::move(label), routine = std::move(routine)](Component& component) {
                                 return detail::TaskRoutineRun::Start(component, label,
                                                                      routine(dynamic_cast<T&>(component)));
                             });
}

template <class T>
void RegisterRoutine(std::string name, Task<> (T::*method)()) {
    if (method == nullptr) throw ArgumentNullException("method");
    RegisterRoutine<T>(std::move(name),
                       std::function<Task<>(T&)>([method](T& self) { return (self.*method)(); }));
}

}  // namespace platform
