#include "platform/engine/MainThreadQueue.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) throw ArgumentNullException("work");
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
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
        } catch (const std::exception& error) {
            Console::LogError(fmt::format("Work posted to the main thread failed: {}", FullTextOf(error)));
        }
    }
    return batch.size();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace platform
