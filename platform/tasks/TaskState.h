#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

#include "platform/engine/EngineObject.h"

namespace platform {

// The shared state of one task: completion, result or error, the suspended frame and who awaits it.
// Shared by the coroutine's promise and every Task handle; main thread only.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    // Logs an error that nobody observed (awaited or read through Result); cancellations are not logged.
    virtual ~TaskStateBase();

    // The owner, when bound, is gone.
    bool OwnerGone() const;

    bool done = false;
    bool canceled = false;
    // Cancel was asked while the coroutine was running; it stops at its next suspension.
    bool cancelRequested = false;
    // The coroutine waits at one of the frame-loop awaiters or on another task.
    bool suspended = false;
    std::exception_ptr error;
    bool errorIsCancellation = false;
    bool observed = false;

    // The coroutine's frame while it has not finished.
    std::coroutine_handle<> frame;
    // The coroutine waiting for this task, and its state.
    std::coroutine_handle<> continuation;
    std::weak_ptr<TaskStateBase> continuationState;
    // The task this one waits for.
    std::shared_ptr<TaskStateBase> awaiting;

    std::weak_ptr<const EngineObject> owner;
    bool hasOwner = false;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    std::optional<T> value;
};

template <>
class TaskState<void> final : public TaskStateBase {};

}  // namespace platform
