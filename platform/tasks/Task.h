#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/engine/EngineObject.h"
#include "platform/runtime/Exceptions.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/tasks/TaskState.h"

namespace platform {

template <class T>
class Task;

namespace detail {

// Ends a task: stores completion, frees the frame, then hands control to the awaiting coroutine.
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> frame) noexcept {
        std::shared_ptr<TaskStateBase> state = frame.promise().state;
        state->done = true;
        state->frame = nullptr;
        frame.destroy();
        TaskScheduler* scheduler = TaskScheduler::TryCurrent();
        if (scheduler == nullptr) {
            std::coroutine_handle<> continuation = state->continuation;
            auto parent = state->continuationState.lock();
            state->continuation = nullptr;
            if (!continuation || !parent || parent->done) return std::noop_coroutine();
            parent->awaiting.reset();
            parent->suspended = false;
            return continuation;
        }
        return scheduler->ContinuationOf(*state);
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() const noexcept { return {}; }
    TaskFinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() {
        state->error = std::current_exception();
        try {
            throw;
        } catch (const OperationCanceledException&) {
            state->errorIsCancellation = true;
        } catch (...) {
        }
    }

    Task<T> get_return_object();
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    template <class U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { this->state->value.emplace(std::forward<U>(value)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() const noexcept {}
};

// The state of the coroutine that is awaiting, from its promise.
template <class Promise>
std::shared_ptr<TaskStateBase> StateOf(std::coroutine_handle<Promise> frame) {
    static_assert(
        requires { frame.promise().state; }, "frame-loop awaiters are awaited inside a Task coroutine");
    return frame.promise().state;
}

}  // namespace detail

// A coroutine task whose continuations run on the engine's frame loop. The coroutine starts at once and
// runs until its first suspension; it then resumes at the scheduler's step of a later frame (NextFrame,
// Delay, DelayUnscaled, WaitUntil) or when a task it awaits finishes. `co_await task` gives the task's
// value or raises its error; a canceled task raises the operation-canceled error. An error that nobody
// observes is logged when the last handle goes. Bound to an owner (BindTo), the task stops when the
// owner is destroyed, and so do the tasks it awaits that have no owner of their own. Handles are cheap
// to copy; one coroutine at a time may await a task. Main thread only.
template <class T = void>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsCanceled() const { return state_ && state_->canceled; }
    bool IsFaulted() const { return state_ && state_->done && state_->error && !state_->canceled; }
    // Completed without error or cancellation.
    bool IsCompletedSuccessfully() const { return state_ && state_->done && !state_->error; }

    // The value of a completed task (or its error raised); the invalid-operation error before that.
    decltype(auto) Result() const {
        Require();
        if (!state_->done) throw InvalidOperationException("The task has not completed.");
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
    }

    // Ties the task to `owner` (a scene object or component): once the owner is destroyed, the task
    // stops at its next suspension point.
    Task& BindTo(const EngineObject& owner) {
        Require();
        auto life = owner.weak_from_this();
        if (life.expired()) throw ArgumentException("The owner is not an object of the engine.", "owner");
        state_->owner = life;
        state_->hasOwner = true;
        // The tasks it already awaits, started on its behalf, stop with it too.
        for (TaskStateBase* child = state_->awaiting.get(); child != nullptr && !child->hasOwner;
             child = child->awaiting.get()) {
            child->owner = life;
            child->hasOwner = true;
        }
        return *this;
    }

    void Cancel() {
        Require();
        if (TaskScheduler* scheduler = TaskScheduler::TryCurrent()) {
            scheduler->Cancel(state_);
        } else {
            state_->cancelRequested = true;
        }
    }

    // Lets the task run on without a handle; an error it ends with is logged.
    void Forget() { state_.reset(); }

    struct Awaiter {
        std::shared_ptr<TaskState<T>> state;

        bool await_ready() const {
            if (!state) throw InvalidOperationException("An empty task cannot be awaited.");
            return state->done;
        }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> frame) {
            auto parent = detail::StateOf(frame);
            if (state->continuation) throw InvalidOperationException("The task is already being awaited.");
            state->continuation = frame;
            state->continuationState = parent;
            parent->awaiting = state;
            parent->suspended = true;
            // Work started on behalf of an owner stops with it.
            if (!state->hasOwner && parent->hasOwner) {
                state->owner = parent->owner;
                state->hasOwner = true;
            }
        }
        T await_resume() const {
            state->observed = true;
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return std::move(*state->value);
        }
    };

    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    void Require() const {
        if (!state_) throw InvalidOperationException("The task handle is empty.");
    }

    std::shared_ptr<TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
    using Promise = detail::TaskPromise<T>;
    state->frame = std::coroutine_handle<Promise>::from_promise(static_cast<Promise&>(*this));
    if (TaskScheduler* scheduler = TaskScheduler::TryCurrent()) scheduler->Track(state);
    return Task<T>(state);
}

}  // namespace platform
