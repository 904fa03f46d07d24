#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Work handed to the main thread: any thread may Post; the frame loop runs what was posted before the
// frame began, in posting order (so items from one thread keep their order). Work posted while the
// queue runs waits for the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs the items queued so far; an exception is logged and the next item runs. Returns the count.
    size_t RunPending();
    size_t PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace platform
