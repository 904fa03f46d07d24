#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace Net::Event {

// Stand-in for the lock-free queue behind the log facade's pending-line queues until the framework's
// QueueSafe<T> is available: the facade only tests the count against its limits. Any thread.
class PendingLines {
public:
    void Enqueue(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    bool TryDequeue(std::string& line) {
        std::lock_guard lock(mutex_);
        if (lines_.empty()) return false;
        line = std::move(lines_.front());
        lines_.pop_front();
        return true;
    }
    int32_t Count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int32_t>(lines_.size());
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

}  // namespace Net::Event
