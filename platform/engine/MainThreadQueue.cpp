/*
 * Gathers work from any thread under one mutex and runs it in batches on the thread that calls
 * RunPending. The mutex guards only the list and the closed flag, so a running item may itself
 * post or close without deadlock.
 */
#include "platform/engine/MainThreadQueue.h"

#include <exception>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

bool MainThreadQueue::TryPost(std::function<void()>& work) {
    if (!work) throw ArgumentNullException("work");
    std::lock_guard lock(mutex_);
    // Tested before the move, so a refused item is still intact in the caller's hands.
    if (closed_.load()) return false;
    pending_.push_back(std::move(work));
    return true;
}

size_t MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (...) {
            Console::LogError(fmt::format("Work posted to the main thread failed: {}",
                                          FullTextOf(std::current_exception())));
        }
    }
    // Counts the items that threw as well.
    return batch.size();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_.store(true);
        dropped.swap(pending_);
    }
    // Destroyed outside the lock: their captures may post again.
}

}  // namespace platform
