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
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (engine == nullptr || engine->IsShutDown()) {
        SynchronizationContext::Post(std::move(d), std::move(state));
        return;
    }
    engine->Post([d = std::move(d), state = std::move(state)] { d(state); });
}

void EngineSynchronizationContext::Send(SendOrPostCallback d, std::any state) {
    if (!d) throw platform::ArgumentNullException("d");
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (engine == nullptr || engine->IsShutDown() || engine->IsMainThread()) {
        d(state);
        return;
    }
    auto waiter = std::make_shared<main_thread_detail::Waiter>();
    auto release = std::make_shared<main_thread_detail::ReleaseOnDrop>(waiter);
    engine->Post([d = std::move(d), state = std::move(state), release] {
        try {
            d(state);
        } catch (...) {
            release->waiter->Release();
            throw;
        }
        release->waiter->Release();
    });
    release.reset();
    waiter->Wait();
}

}  // namespace Net
