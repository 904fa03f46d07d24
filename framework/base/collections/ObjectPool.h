#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "framework/base/collections/GStack.h"

namespace Net::System {

// A process-wide pool of reusable objects of one type: a single GStack guarded by the stack's own lock.
// Take hands out a pooled object or makes a new one; Push gives one back (no check for null, doubles or a
// limit). The server pools its datagram send records in it. Any thread may call Take, Push and Clear;
// Init must run before other threads use the pool.
template <typename T>
class ObjectPool {
public:
    using Handle = std::shared_ptr<T>;

    static GStack<Handle>& STACK() {
        static GStack<Handle> stack;
        return stack;
    }

    // Pushes poolSize new objects; takes no lock.
    static void Init(int32_t poolSize) {
        for (int32_t i = 0; i < poolSize; ++i) STACK().Push(std::make_shared<T>());
    }

    static Handle Take() { return Take(nullptr); }
    // onNew prepares a newly made object (still under the lock); a pooled one is returned unchanged. An
    // error from T's constructor or onNew leaves the pool unchanged and passes on.
    static Handle Take(const std::function<void(const Handle&)>& onNew) {
        std::lock_guard lock(STACK().SyncRoot());
        Handle item;
        if (STACK().TryPop(item)) return item;
        item = std::make_shared<T>();
        if (onNew) onNew(item);
        return item;
    }

    static void Push(Handle obj) {
        std::lock_guard lock(STACK().SyncRoot());
        STACK().Push(std::move(obj));
    }

    static void Clear() {
        std::lock_guard lock(STACK().SyncRoot());
        STACK().Clear();
    }
};

}  // namespace Net::System
