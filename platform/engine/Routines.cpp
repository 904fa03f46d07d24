/*
 * Looks up a starter by component and name, runs it, and keeps each run that is still going in
 * started_ so that it can later be stopped by owner and name. Start and both stop calls also clear
 * ended runs out of that list; nothing here advances a run. A starter that throws is logged and
 * gives the caller an empty Coroutine.
 */
#include "platform/engine/Routines.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/RoutineMethods.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

Coroutine Routines::Start(Component& component, std::string_view name) {
    DropFinished();
    const RoutineStarter* start = RoutineMethods::Find(component, name);
    if (start == nullptr) {
        Console::LogError(
            fmt::format("'{}' has no routine '{}' that can be started by name; nothing is started.",
                        component.Name(), name));
        return {};
    }
    std::shared_ptr<RoutineRun> run;
    try {
        run = (*start)(component);
    } catch (...) {
        LogFailure(component.Name(), name, std::current_exception());
        return {};
    }
    if (run == nullptr) return {};
    // A run that ended before its first wait is not listed, since there is nothing left to stop,
    // but the caller still gets its handle.
    if (run->IsRunning()) started_.push_back({&component, std::string(name), run});
    return Coroutine(std::move(run));
}

void Routines::Stop(const Component& component, std::string_view name) {
    StopWhere([&](const Started& started) { return started.owner == &component && started.name == name; });
}

void Routines::StopAll(const Component& component) {
    StopWhere([&](const Started& started) { return started.owner == &component; });
}

void Routines::LogFailure(std::string_view objectName, std::string_view name, std::exception_ptr error) {
    Console::LogError(
        fmt::format("The routine '{}' on '{}' failed: {}", name, objectName, FullTextOf(error)));
}

template <class Matches>
void Routines::StopWhere(const Matches& matches) {
    // Chosen first: a stopped routine's locals go with it and may start or stop routines.
    std::vector<std::shared_ptr<RoutineRun>> stopping;
    for (const Started& started : started_) {
        if (matches(started)) stopping.push_back(started.run);
    }
    // The shared_ptr copies keep each run alive here even when a nested Start or Stop drops it
    // from started_.
    for (const auto& run : stopping) run->Stop();
    DropFinished();
}

void Routines::DropFinished() {
    std::erase_if(started_, [](const Started& started) { return !started.run->IsRunning(); });
}

}  // namespace platform
