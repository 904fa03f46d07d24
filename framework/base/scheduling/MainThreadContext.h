#pragma once

#include <any>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "framework/base/scheduling/SynchronizationContext.h"

namespace Net {

namespace main_thread_detail {

// One caller of Get or Send waiting for the main thread. Released when the work has run (whether or not
// it raised), when the work is dropped unrun (the engine shut down with it queued), or given up when the
// waiting thread is asked to stop (ThreadStop.h): a stopping event thread must not wait for a main
// thread that is itself waiting to join it.
class Waiter {
public:
    void Release();
    // True once released; false when Wait returned because the calling thread was asked to stop.
    bool Wait();

private:
    std::mutex mutex_;
    std::condition_variable_any released_;
    bool done_ = false;
};

// Owned by the posted work item: releases the waiter when the item is destroyed, run or not.
struct ReleaseOnDrop {
    explicit ReleaseOnDrop(std::shared_ptr<Waiter> w) : waiter(std::move(w)) {}
    ~ReleaseOnDrop() { waiter->Release(); }
    ReleaseOnDrop(const ReleaseOnDrop&) = delete;
    ReleaseOnDrop& operator=(const ReleaseOnDrop&) = delete;
    std::shared_ptr<Waiter> waiter;
};

// Releases the waiter when the scope of the run work ends, also when the work raises.
struct ReleaseOnExit {
    Waiter& waiter;
    ~ReleaseOnExit() { waiter.Release(); }
};

}  // namespace main_thread_detail

// The framework's bridge to the engine's main thread: remembers the main thread's context and id and
// lets any thread run a function there and wait for its result (the framework settings read the
// engine's folders through Get, so the event thread, network threads and pool workers may read them).
//
// The context and id are captured when the class is first used and again whenever
// InitializeSynchronizationContext runs on the main thread (the scheduler's set-up, and after the first
// scene has loaded). Any thread may call every member.
class MainThreadContext {
public:
    MainThreadContext() = delete;

    // Captures the calling thread's context (the engine's when it is the running engine's main thread,
    // else a new default context) and the calling thread's id.
    static void InitializeSynchronizationContext();

    // Runs d(state) on the main thread and returns when it has run (at once on the main thread).
    static void Send(SendOrPostCallback d, std::any state);
    // Queues d(state) to run on the main thread and returns at once.
    static void Post(SendOrPostCallback d, std::any state);

    // Runs `d` on the main thread and returns its result. On the main thread `d` runs at once and its
    // error reaches the caller. From another thread the caller blocks until the main thread has run it
    // (about one frame) and receives T{} when it raised there (the error is logged by the engine's
    // processing of posted work), or when the work was dropped or the waiting thread asked to stop.
    // The caller must not hold anything that the main thread waits for.
    template <class F>
    static std::invoke_result_t<F&> Get(F&& d);

    static std::shared_ptr<SynchronizationContext> Context();
    // Null restores a default context.
    static void SetContext(std::shared_ptr<SynchronizationContext> context);
    static int32_t MainThreadId();
    static bool IsMainThread();

private:
    static void EnsureInitialized();
};

template <class F>
std::invoke_result_t<F&> MainThreadContext::Get(F&& d) {
    using T = std::invoke_result_t<F&>;
    static_assert(std::is_default_constructible_v<T>, "Get hands back T{} when the function fails");
    if (IsMainThread()) return d();

    struct Record {
        std::function<T()> function;
        T result{};
    };
    auto record = std::make_shared<Record>();
    record->function = std::forward<F>(d);
    auto waiter = std::make_shared<main_thread_detail::Waiter>();
    auto release = std::make_shared<main_thread_detail::ReleaseOnDrop>(waiter);
    Context()->Post(
        [record, release](const std::any&) {
            // The result is stored before the waiter is released, also when the function raises.
            main_thread_detail::ReleaseOnExit onExit{*release->waiter};
            record->result = record->function();
        },
        {});
    release.reset();
    if (!waiter->Wait()) return T{};
    return record->result;
}

}  // namespace Net
