/*
 * Keeps the values in a vector whose end is the top. Emptiness test and removal happen under a
 * single lock, so two threads popping at once never get the same entry.
 */
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace Net::Server {

// A last-in-first-out stack behind one lock (the recycled user ids). Any thread.
template <class T>
class ConcurrentStack {
public:
    void Push(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
    }
    bool TryPop(T& value) {
        std::lock_guard lock(mutex_);
        // An empty stack leaves `value` untouched.
        if (items_.empty()) return false;
        value = std::move(items_.back());
        items_.pop_back();
        return true;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> items_;
};

}  // namespace Net::Server
