#include "framework/base/scheduling/SynchronizationContext.h"

#include <utility>

#include "framework/base/scheduling/MainThreadContext.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net {

void SynchronizationContext::Post(SendOrPostCallback d, std::any state) {
    if (!d) throw platform::ArgumentNullException("d");
    platform::ThreadPool::Shared().Queue([d = std::move(d), state = std::move(state)] { d(state); });
}

void SynchronizationContext::Send(SendOrPostCallback d, std::any state) {
    if (!d) throw platform::ArgumentNullException("d");
    d(state);
}

void EngineSynchronizationContext::Post(SendOrPostCallback d, std::any state) {
    if (!d) throw platform::ArgumentNullException("d");
    std::function<void()> work = [d = std::move(d), state = std::move(state)] { d(state); };
    // Dropped: the engine has shut down, and `work` (which may hold a waiter's release) goes unrun.
    if (platform::Engine::PostToCurrent(work) == platform::Engine::PostResult::NoEngine) {
        SynchronizationContext::Post([work = std::move(work)](const std::any&) { work(); }, {});
    }
}

void EngineSynchronizationContext::Send(SendOrPostCallback d, std::any state) {
    if (!d) throw platform::ArgumentNullException("d");
    if (platform::Engine::IsCurrentMainThread()) {
        d(state);
        return;
    }
    auto waiter = std::make_shared<main_thread_detail::Waiter>();
    std::function<void()> work = [d, state,
                                  release = std::make_shared<main_thread_detail::ReleaseOnDrop>(waiter)] {
        // Released on every exit, also when `d` raises (the engine logs the error).
        main_thread_detail::ReleaseOnExit onExit{*release->waiter};
        d(state);
    };
    if (platform::Engine::PostToCurrent(work) != platform::Engine::PostResult::Posted) {
        // No engine runs, or it has shut down: no frame will come, so the work runs on the caller.
        d(state);
        return;
    }
    work = nullptr;
    waiter->Wait();
}

}  // namespace Net
