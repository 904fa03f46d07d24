#pragma once

#include <stop_token>

namespace Net {

// The stop request of the framework thread that runs the caller, if any. The event thread installs its
// own for its lifetime, so that whatever blocks on it (a wait for the next tick, a wait for the main
// thread) gives up as soon as the thread is asked to stop. Empty (no stop possible) on other threads.
std::stop_token CurrentThreadStopToken();

// Installs `token` as the calling thread's stop request for the lifetime of the scope.
class ScopedThreadStopToken {
public:
    explicit ScopedThreadStopToken(std::stop_token token);
    ~ScopedThreadStopToken();
    ScopedThreadStopToken(const ScopedThreadStopToken&) = delete;
    ScopedThreadStopToken& operator=(const ScopedThreadStopToken&) = delete;

private:
    std::stop_token previous_;
};

}  // namespace Net
