/*
 * Runs a task as a component's routine by pairing it with a second task that awaits it, so that an
 * error gets logged with its names. Both are bound to the component, and stopping cancels both.
 */
#include "platform/tasks/TaskRoutines.h"

#include "platform/engine/Routines.h"

namespace platform::detail {

namespace {

Task<> LogFailureOf(Task<> routine, std::string objectName, std::string name) {
    try {
        co_await routine;
    } catch (const OperationCanceledException&) {
        // Passed on, so the logger ends as canceled too.
        throw;  // stopped, not failed
    } catch (...) {
        Routines::LogFailure(objectName, name, std::current_exception());
    }
}

}  // namespace

std::shared_ptr<RoutineRun> TaskRoutineRun::Start(Component& component, std::string_view name,
                                                  Task<> routine) {
    if (!routine.IsValid()) throw InvalidOperationException("The routine gave no task.");
    routine.BindTo(component);
    auto run = std::make_shared<TaskRoutineRun>();
    run->routine_ = routine;
    // The strings are passed by value and live in the logger's frame, which can outlast the view
    // given by the caller.
    run->logger_ = LogFailureOf(std::move(routine), component.Name(), std::string(name));
    run->logger_.BindTo(component);
    return run;
}

void TaskRoutineRun::Stop() {
    // The logger first, so that the routine's stop resumes nobody.
    logger_.Cancel();
    routine_.Cancel();
}

}  // namespace platform::detail
