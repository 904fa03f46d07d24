#pragma once

#include <memory>

namespace platform {

// One started routine as the engine sees it: whatever runs it across frames (the frame-loop tasks) says
// whether it still runs and stops it. A run stops by itself once the component it was started on is
// destroyed. Main thread only.
class RoutineRun {
public:
    virtual ~RoutineRun() = default;
    // Not yet finished, failed or stopped.
    virtual bool IsRunning() const = 0;
    // A routine waiting for a later frame stops at once; one that is running (it stops itself) stops at
    // its next wait.
    virtual void Stop() = 0;
};

// The engine's handle of a routine started by name on a component: empty when nothing was started.
// Cheap to copy. Main thread only.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineRun> run) : run_(std::move(run)) {}

    bool IsValid() const { return run_ != nullptr; }
    bool IsRunning() const { return run_ != nullptr && run_->IsRunning(); }

private:
    std::shared_ptr<RoutineRun> run_;
};

}  // namespace platform
