#pragma once

#include <any>
#include <functional>
#include <memory>

namespace Net {

// A callback handed to a synchronisation context, with the state object given beside it.
using SendOrPostCallback = std::function<void(const std::any& state)>;

// Where work handed to "the main thread" runs. Post queues the work and returns at once; Send runs it
// and returns when it has run. Any thread may call both.
//
// The base class is the default context of a thread that has none: Post runs the work on a worker of
// the platform's thread pool and Send runs it directly on the caller.
class SynchronizationContext {
public:
    virtual ~SynchronizationContext() = default;

    virtual void Post(SendOrPostCallback d, std::any state);
    virtual void Send(SendOrPostCallback d, std::any state);
};

// The engine's main-thread context: Post hands the work to the running engine, which runs it at the
// start of its next frame; Send from the main thread runs it at once and from another thread waits until
// the main thread has run it. Work posted to an engine that has shut down is dropped unrun (a waiting Get
// is released with the empty value); while no engine runs, work falls back to the default context, so
// that no caller waits for a frame that never comes. Safe against the engine's destruction on the main
// thread at the same time.
class EngineSynchronizationContext : public SynchronizationContext {
public:
    void Post(SendOrPostCallback d, std::any state) override;
    void Send(SendOrPostCallback d, std::any state) override;
};

}  // namespace Net
