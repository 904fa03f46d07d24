/*
 * Keeps one process-wide record of the main thread: its synchronization context, native id and
 * managed number. The first use of a public member fills it from the calling thread, whichever
 * that is, and InitializeSynchronizationContext later overwrites it from its own caller. The mutex
 * guards the context pointer, while the ids are atomics read without it. Waiter is a one-shot
 * latch on which a thread blocks until posted work is finished or dropped.
 */
#include "framework/base/scheduling/MainThreadContext.h"

#include <atomic>
#include <thread>

#include "framework/base/scheduling/ManagedThreadId.h"
#include "framework/base/scheduling/ThreadStop.h"
#include "platform/engine/Engine.h"

namespace Net {

namespace main_thread_detail {

void Waiter::Release() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    released_.notify_all();
}

bool Waiter::Wait() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, CurrentThreadStopToken(), [this] { return done_; });
    // Read under the lock, so a release that coincides with the stop request still counts as true.
    return done_;
}

}  // namespace main_thread_detail

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<SynchronizationContext> context;
    std::atomic<std::thread::id> threadId{};
    std::atomic<int32_t> managedId{0};
};

State& TheState() {
    static State state;
    return state;
}

std::shared_ptr<SynchronizationContext> ContextOfCurrentThread() {
    if (platform::Engine::IsCurrentMainThread()) return std::make_shared<EngineSynchronizationContext>();
    return std::make_shared<SynchronizationContext>();
}

}  // namespace

void MainThreadContext::EnsureInitialized() {
    static std::once_flag once;
    std::call_once(once, [] {
        State& state = TheState();
        std::lock_guard lock(state.mutex);
        if (!state.context) {
            state.context = ContextOfCurrentThread();
            state.threadId.store(std::this_thread::get_id());
            state.managedId.store(CurrentManagedThreadId());
        }
    });
}

void MainThreadContext::InitializeSynchronizationContext() {
    // Must precede the lock: the first call takes the same non-recursive mutex inside.
    EnsureInitialized();
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.context = ContextOfCurrentThread();
    state.threadId.store(std::this_thread::get_id());
    state.managedId.store(CurrentManagedThreadId());
}

void MainThreadContext::Send(SendOrPostCallback d, std::any state) {
    // Context() hands back its own shared reference with the mutex already released, so the
    // callback may call SetContext without deadlock and the context outlives a replacement.
    Context()->Send(std::move(d), std::move(state));
}

void MainThreadContext::Post(SendOrPostCallback d, std::any state) {
    Context()->Post(std::move(d), std::move(state));
}

std::shared_ptr<SynchronizationContext> MainThreadContext::Context() {
    EnsureInitialized();
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.context;
}

void MainThreadContext::SetContext(std::shared_ptr<SynchronizationContext> context) {
    EnsureInitialized();
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    // Only the context changes; both thread ids keep naming the thread captured last.
    state.context = context ? std::move(context) : std::make_shared<SynchronizationContext>();
}

int32_t MainThreadContext::MainThreadId() {
    EnsureInitialized();
    return TheState().managedId.load();
}

bool MainThreadContext::IsMainThread() {
    EnsureInitialized();
    return TheState().threadId.load() == std::this_thread::get_id();
}

}  // namespace Net
