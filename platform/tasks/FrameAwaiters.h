#pragma once

#include <coroutine>
#include <exception>
#include <functional>

#include "platform/tasks/Task.h"
#include "platform/tasks/TaskScheduler.h"

// The frame-loop waits a Task coroutine can co_await. Each resumes at the scheduler's step of a later
// frame (never in the frame in which it was awaited), measured in the engine's frame clock, not the wall
// clock. Main thread only.

namespace platform {

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> frame) {
        TaskScheduler::Current().WaitNextFrame(detail::StateOf(frame));
    }
    void await_resume() const noexcept {}
};

struct DelayAwaiter {
    double seconds;
    bool unscaled;

    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> frame) {
        TaskScheduler::Current().WaitDelay(detail::StateOf(frame), seconds, unscaled);
    }
    void await_resume() const noexcept {}
};

struct WaitUntilAwaiter {
    std::function<bool()> condition;
    std::exception_ptr error;

    // A condition that already holds does not suspend.
    bool await_ready() { return condition(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> frame) {
        TaskScheduler::Current().WaitUntil(detail::StateOf(frame), condition, &error);
    }
    void await_resume() const {
        if (error) std::rethrow_exception(error);
    }
};

// Resumes at the next frame.
inline NextFrameAwaiter NextFrame() {
    return {};
}
// Resumes at the first frame by which `seconds` of game time (scaled by the time scale) have passed.
inline DelayAwaiter Delay(double seconds) {
    return {seconds, false};
}
// The same in unscaled (real frame) time; unaffected by the time scale, pauses included.
inline DelayAwaiter DelayUnscaled(double seconds) {
    return {seconds, true};
}
// Resumes at the first frame at which `condition` holds (checked once per frame); an exception from the
// condition is raised at the co_await.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> condition) {
    if (!condition) throw ArgumentNullException("condition");
    return {std::move(condition), nullptr};
}

}  // namespace platform
