#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Work handed to the main thread: any thread may Post; the frame loop runs what was posted before the
// frame began, in posting order (so items from one thread keep their order). Work posted while the
// queue runs waits for the next frame. Once closed (the engine shuts down) the queue takes nothing more:
// a post is refused and its work destroyed unrun, as are the items still waiting at the close.
class MainThreadQueue {
public:
    // False when the queue is closed; `work` is then destroyed unrun.
    bool Post(std::function<void()> work) { return TryPost(work); }
    // As Post, but a refused `work` is left with the caller.
    bool TryPost(std::function<void()>& work);
    // Runs the items queued so far; an error of any type is logged and the next item runs. Returns the
    // count.
    size_t RunPending();
    size_t PendingCount() const;

    // Refuses every later post and destroys the waiting items unrun. Idempotent.
    void Close();
    bool IsClosed() const { return closed_.load(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    // Written under mutex_, so a post that found the queue open has pushed before the close drains it.
    std::atomic<bool> closed_{false};
};

}  // namespace platform
