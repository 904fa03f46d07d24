#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace CorvelFramework::Util {

// A plain lazy singleton (no scene object): Instance() builds T through its parameterless constructor,
// which may be private (befriend SrcSingleton<T>), on first use. Any thread.
template <class T>
class SrcSingleton {
public:
    static T& Instance() {
        if (T* ready = _instance.load(std::memory_order_acquire)) return *ready;
        std::lock_guard lock(_lock);
        if (T* ready = _instance.load(std::memory_order_relaxed)) return *ready;
        static std::unique_ptr<T> owner(new T());
        _instance.store(owner.get(), std::memory_order_release);
        return *owner;
    }

private:
    inline static std::atomic<T*> _instance{nullptr};
    inline static std::mutex _lock;
};

}  // namespace CorvelFramework::Util
