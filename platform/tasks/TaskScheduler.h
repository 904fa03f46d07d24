#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/FrameSteps.h"
#include "platform/tasks/TaskState.h"

namespace platform {

class Engine;

// Resumes the frame-loop coroutines of one engine: a step inserted after the frame's update pass
// (FramePhase::AfterUpdate) resumes the tasks whose frame, delay or condition has come. Waits registered
// during a step are looked at from the next frame on, so every wait lasts at least until the next frame.
// Before resuming anything, each step cancels the tasks whose owner has been destroyed: their frames are
// destroyed (locals are destructed, no further code of theirs runs). A per-engine service
// (Engine::Service); main thread only.
class TaskScheduler {
public:
    explicit TaskScheduler(Engine& engine);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The scheduler of the running engine (created on first use); raises the invalid-operation error when
    // no engine runs.
    static TaskScheduler& Current();
    static TaskScheduler* TryCurrent();

    Engine& GetEngine() const { return engine_; }

    // Delays shorter than this remainder count as over, so that sums of float frame times that fall a hair
    // short of the exact value (75 x 0.02f < 1.5) end on the frame a reader expects.
    static constexpr double kTimeTolerance = 1e-5;

    // --- used by the awaiters ---
    void Track(const std::shared_ptr<TaskStateBase>& state);
    void WaitNextFrame(std::shared_ptr<TaskStateBase> state);
    void WaitDelay(std::shared_ptr<TaskStateBase> state, double seconds, bool unscaled);
    void WaitUntil(std::shared_ptr<TaskStateBase> state, std::function<bool()> condition,
                   std::exception_ptr* error);
    // Stops a task: a suspended one at once, a running one at its next suspension. Its awaiter (if any)
    // resumes at the next step with the operation-canceled error.
    void Cancel(const std::shared_ptr<TaskStateBase>& state);
    // Resumes the coroutine awaiting a finished task, or cancels it when its owner is gone. Returns the
    // handle to resume (the no-op coroutine when none).
    std::coroutine_handle<> ContinuationOf(TaskStateBase& finished);

    size_t WaitingCount() const { return waits_.size(); }
    // One scheduling step (the engine's frame loop calls it): CancelOrphans, then ResumeDue.
    void Step();
    // Cancels the suspended tasks whose owner is gone or that were asked to stop. Also run at the end of
    // every frame, after end-of-frame destruction and before the destroyed objects are released.
    void CancelOrphans();
    // Resumes the tasks whose wait is over.
    void ResumeDue();

private:
    enum class WaitKind { NextFrame, Delay, Condition, Resume };
    struct Wait {
        Wait(std::shared_ptr<TaskStateBase> waiting, WaitKind waitKind)
            : state(std::move(waiting)), kind(waitKind) {}

        std::shared_ptr<TaskStateBase> state;
        WaitKind kind;
        double start = 0;
        double seconds = 0;
        bool unscaled = false;
        std::function<bool()> condition;
        std::exception_ptr* error = nullptr;
    };

    void Add(Wait wait);
    void CancelNow(const std::shared_ptr<TaskStateBase>& state, bool notifyAwaiter);
    bool Ready(Wait& wait) const;
    static void Resume(TaskStateBase& state);

    Engine& engine_;
    FrameSteps::Token step_ = 0;
    FrameSteps::Token orphanStep_ = 0;
    std::vector<Wait> waits_;
    std::vector<std::weak_ptr<TaskStateBase>> tracked_;
    bool shuttingDown_ = false;
};

}  // namespace platform
