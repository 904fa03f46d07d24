#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace Net::Server {

class ThreadGroup;

// The receive group a client belongs to. `load` and `store` behave as on an atomic shared pointer;
// `Is` answers "is it this group?" from the group's address alone, without the shared pointer's lock
// and reference count, because every receive thread asks it of every client on every pass and the
// lock made the threads queue on each client's control block. A store sets both under one mutex, so
// the address always belongs to the group held (which keeps it alive).
class GroupSlot {
public:
    std::shared_ptr<ThreadGroup> load() const { return group_.load(); }
    void store(std::shared_ptr<ThreadGroup> group) {
        std::lock_guard lock(storeMutex_);
        address_.store(group.get(), std::memory_order_release);
        group_.store(std::move(group));
    }
    bool Is(const ThreadGroup* group) const { return address_.load(std::memory_order_acquire) == group; }

private:
    std::atomic<std::shared_ptr<ThreadGroup>> group_;
    std::atomic<const ThreadGroup*> address_{nullptr};
    std::mutex storeMutex_;
};

}  // namespace Net::Server
