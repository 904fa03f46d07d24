/*
 * Drives suspended coroutines from two lists: the waits to be checked at a step, and weak
 * references to the tracked tasks, through which a task that awaits another task, and so has no
 * wait of its own, is still found. An awaiter queues a wait; a step takes the whole list out and
 * resumes, keeps or drops each entry. A finished task hands control directly to its awaiter
 * through ContinuationOf. Cancellation ends in CancelNow, which destroys the frame and queues the
 * awaiter for a step instead of resuming it on the spot.
 */
#include "platform/tasks/TaskScheduler.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

// The check waits until the last reference goes, because until then somebody may still await the
// task and observe its error.
TaskStateBase::~TaskStateBase() {
    if (error && !observed && !errorIsCancellation) {
        Console::LogError(fmt::format("A task failed and nobody awaited it: {}", FullTextOf(error)));
    }
}

bool TaskStateBase::OwnerGone() const {
    if (!hasOwner) return false;
    auto alive = owner.lock();
    // An object can be marked destroyed while its memory is still held, so an unexpired pointer
    // alone does not mean that the owner is alive.
    return alive == nullptr || alive->IsDestroyed();
}

TaskScheduler::TaskScheduler(Engine& engine) : engine_(engine) {
    step_ = engine_.AddFrameStep(FramePhase::AfterUpdate, "TaskScheduler", [this] { Step(); });
    // Owners destroyed this frame: their tasks go before the owners' memory is released at the frame's
    // end, so no frame outlives the object its code points into.
    orphanStep_ =
        engine_.AddFrameStep(FramePhase::EndOfFrame, "TaskScheduler.Orphans", [this] { CancelOrphans(); });
}

TaskScheduler::~TaskScheduler() {
    // Set before any cancellation, so that CancelNow queues no awaiter while the scheduler is
    // being torn down.
    shuttingDown_ = true;
    engine_.Steps().Remove(step_);
    engine_.Steps().Remove(orphanStep_);
    // Destroy every unfinished frame; awaiters are not resumed.
    for (int round = 0; round < 4 && !tracked_.empty(); ++round) {
        // Destroying a frame runs the destructors of its locals, which may track new tasks. Those
        // land in the emptied member list and are taken by the next round, up to four rounds.
        auto tracked = std::move(tracked_);
        tracked_.clear();
        for (auto& weak : tracked) {
            if (auto state = weak.lock()) CancelNow(state, false);
        }
    }
    waits_.clear();
}

TaskScheduler& TaskScheduler::Current() {
    return Engine::Current().Service<TaskScheduler>();
}

TaskScheduler* TaskScheduler::TryCurrent() {
    Engine* engine = Engine::TryCurrent();
    return engine == nullptr || engine->IsShutDown() ? nullptr : &engine->Service<TaskScheduler>();
}

void TaskScheduler::Track(const std::shared_ptr<TaskStateBase>& state) {
    tracked_.push_back(state);
}

void TaskScheduler::Add(Wait wait) {
    // This flag lets Cancel destroy the frame at once; without it a cancel would only be noted as
    // a request.
    wait.state->suspended = true;
    waits_.push_back(std::move(wait));
}

void TaskScheduler::WaitNextFrame(std::shared_ptr<TaskStateBase> state) {
    Add(Wait{std::move(state), WaitKind::NextFrame});
}

void TaskScheduler::WaitDelay(std::shared_ptr<TaskStateBase> state, double seconds, bool unscaled) {
    const FrameClock& clock = engine_.Time();
    Wait wait{std::move(state), WaitKind::Delay};
    // The start must come from the clock that Ready will read for this wait, or the difference
    // between the two would mean nothing.
    wait.start = unscaled ? clock.UnscaledTime() : clock.Time();
    wait.seconds = seconds;
    wait.unscaled = unscaled;
    Add(std::move(wait));
}

void TaskScheduler::WaitUntil(std::shared_ptr<TaskStateBase> state, std::function<bool()> condition,
                              std::exception_ptr* error) {
    Wait wait{std::move(state), WaitKind::Condition};
    wait.condition = std::move(condition);
    // Points at storage of the waiter, which Ready writes to if the condition throws. It must stay
    // valid for as long as the wait is queued.
    wait.error = error;
    Add(std::move(wait));
}

void TaskScheduler::Cancel(const std::shared_ptr<TaskStateBase>& state) {
    if (state->done) return;
    // A coroutine frame may be destroyed only while it is suspended, so for a running task the
    // request is just recorded, and the next pass that finds it suspended acts on it.
    if (!state->suspended) {
        state->cancelRequested = true;
        return;
    }
    CancelNow(state, true);
}

void TaskScheduler::CancelNow(const std::shared_ptr<TaskStateBase>& state, bool notifyAwaiter) {
    if (state->done) return;
    // The state is marked done before the frame is destroyed, since destructors of its locals may
    // call back into the scheduler; a nested cancel of the same task then returns at the first
    // check.
    state->done = true;
    state->canceled = true;
    state->suspended = false;
    state->error = std::make_exception_ptr(OperationCanceledException("The task was canceled."));
    state->errorIsCancellation = true;
    // Cuts the awaited task's link back to this one, so that finishing later it does not resume a
    // destroyed frame. The awaited task itself is not canceled here.
    if (auto child = std::move(state->awaiting)) {
        child->continuation = nullptr;
        child->continuationState.reset();
    }
    std::coroutine_handle<> frame = state->frame;
    // Cleared before the destroy call, so that nothing reached from the frame's destructors finds
    // a handle to a frame that is going away.
    state->frame = nullptr;
    std::coroutine_handle<> continuation = state->continuation;
    auto parent = state->continuationState.lock();
    state->continuation = nullptr;
    state->continuationState.reset();
    if (frame) frame.destroy();
    if (notifyAwaiter && !shuttingDown_ && continuation && parent && !parent->done) {
        // The awaiter learns of the cancellation at the next step, where its co_await raises the error.
        parent->awaiting.reset();
        Add(Wait{parent, WaitKind::Resume});
    }
}

std::coroutine_handle<> TaskScheduler::ContinuationOf(TaskStateBase& finished) {
    std::coroutine_handle<> continuation = finished.continuation;
    auto parent = finished.continuationState.lock();
    finished.continuation = nullptr;
    finished.continuationState.reset();
    // Resuming the no-op coroutine does nothing, whereas resuming a null handle is undefined, so
    // the caller can resume the result without a check.
    if (!continuation || !parent || parent->done) return std::noop_coroutine();
    parent->awaiting.reset();
    if (parent->OwnerGone() || parent->cancelRequested) {
        CancelNow(parent, true);
        return std::noop_coroutine();
    }
    // The parent is about to run through the returned handle and bypasses Resume, which clears
    // this flag for queued waits.
    parent->suspended = false;
    return continuation;
}

bool TaskScheduler::Ready(Wait& wait) const {
    switch (wait.kind) {
        case WaitKind::NextFrame:
        case WaitKind::Resume:
            return true;
        case WaitKind::Delay: {
            const FrameClock& clock = engine_.Time();
            const double now = wait.unscaled ? clock.UnscaledTime() : clock.Time();
            // A wait of 1.5 seconds begun at 10 is over once the clock shows about 11.49999.
            return now - wait.start >= wait.seconds - kTimeTolerance;
        }
        case WaitKind::Condition:
            // An exception from the condition ends the wait: it is stored for the waiter and the
            // task counts as ready, so the error surfaces there and not in the frame loop.
            try {
                return wait.condition();
            } catch (...) {
                *wait.error = std::current_exception();
                return true;
            }
    }
    return true;
}

void TaskScheduler::Resume(TaskStateBase& state) {
    state.suspended = false;
    state.frame.resume();
}

void TaskScheduler::Step() {
    CancelOrphans();
    ResumeDue();
}

void TaskScheduler::CancelOrphans() {
    // Frames destroyed here may start new tasks; those are tracked in the emptied list and kept.
    std::vector<std::weak_ptr<TaskStateBase>> previous = std::move(tracked_);
    tracked_.clear();
    std::vector<std::weak_ptr<TaskStateBase>> survivors;
    survivors.reserve(previous.size());
    for (auto& weak : previous) {
        auto state = weak.lock();
        if (!state || state->done) continue;
        // A task that is not suspended is kept even if its owner is gone, because its code may be
        // running right now; a later pass looks at it again.
        if (state->suspended && (state->cancelRequested || state->OwnerGone())) {
            CancelNow(state, true);
            continue;
        }
        survivors.push_back(std::move(weak));
    }
    for (auto& weak : tracked_) survivors.push_back(std::move(weak));
    tracked_ = std::move(survivors);
}

void TaskScheduler::ResumeDue() {
    // Resumed tasks queue new waits, which would invalidate a loop running over waits_ itself.
    std::vector<Wait> batch = std::move(waits_);
    waits_.clear();
    std::vector<Wait> kept;
    for (auto& wait : batch) {
        TaskStateBase& state = *wait.state;
        // A task canceled by other means leaves its wait in the list; the entry is dropped here.
        if (state.done || !state.frame) continue;
        // The owner is checked again although Step has just canceled orphans, since a task resumed
        // earlier in this batch may have destroyed it.
        if (state.cancelRequested || state.OwnerGone()) {
            CancelNow(wait.state, true);
            continue;
        }
        if (!Ready(wait)) {
            kept.push_back(std::move(wait));
            continue;
        }
        const auto hold = wait.state;
        Resume(state);
    }
    // Waits added while resuming (for the next frame) come after the ones still waiting.
    for (auto& wait : waits_) kept.push_back(std::move(wait));
    waits_ = std::move(kept);
}

}  // namespace platform
