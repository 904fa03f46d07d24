#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace platform {

class Component;
class Engine;

// The routines started by name on the components of one engine. A routine starts at once (a frame-loop
// task runs to its first wait before Start returns) and then runs on the frame loop until it ends, is
// stopped by name (every routine of that name on that component) or with all of its component's
// routines, or its component is destroyed. Only a routine registered for the component's type
// (RoutineMethods) is started; another name logs an error and starts nothing, as delayed calls by name
// refuse theirs. An error raised by a routine is logged and the other routines run on. Reached through
// the component's own StartCoroutine, StopCoroutine and StopAllCoroutines; one per engine, main thread
// only.
class Routines {
public:
    explicit Routines(Engine&) {}
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    Coroutine Start(Component& component, std::string_view name);
    void Stop(const Component& component, std::string_view name);
    void StopAll(const Component& component);

    // The console line of a routine that failed with `error`.
    static void LogFailure(std::string_view objectName, std::string_view name, std::exception_ptr error);

private:
    struct Started {
        const Component* owner;  // identity only: a finished run is dropped, so its owner may be gone
        std::string name;
        std::shared_ptr<RoutineRun> run;
    };

    void DropFinished();
    // Stops the matching runs; runs started meanwhile by a stopped routine are kept.
    template <class Matches>
    void StopWhere(const Matches& matches);

    std::vector<Started> started_;
};

}  // namespace platform
