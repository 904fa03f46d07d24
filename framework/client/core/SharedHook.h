#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace Net::Client {

template <class Signature>
class SharedHook;

// A replaceable callback of a client that one thread sets (an adapter, Connect's defaults) while
// another calls it (the receiving thread): it is set and read as a whole, and a call runs the function
// it read even when a new one is set meanwhile. Assign a function (an empty one clears it), test it,
// or call it; a caller that must not find it cleared between the test and the call takes Get() once.
template <class R, class... Args>
class SharedHook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    SharedHook() = default;
    SharedHook(const SharedHook&) = delete;
    SharedHook& operator=(const SharedHook&) = delete;

    SharedHook& operator=(Function function) {
        Exchange(function ? std::make_shared<const Function>(std::move(function)) : nullptr);
        return *this;
    }
    // Sets `function` unless one is set already, in one step.
    void SetIfEmpty(Function function) {
        auto next = std::make_shared<const Function>(std::move(function));
        std::lock_guard lock(mutex_);
        if (!function_) function_ = std::move(next);
    }
    // The function in force, or null.
    std::shared_ptr<const Function> Get() const {
        std::lock_guard lock(mutex_);
        return function_;
    }
    explicit operator bool() const { return Get() != nullptr; }
    // Calls the function in force; none raises std::bad_function_call.
    R operator()(Args... args) const {
        const auto function = Get();
        if (!function) throw std::bad_function_call();
        return (*function)(std::forward<Args>(args)...);
    }

private:
    void Exchange(std::shared_ptr<const Function> next) {
        std::shared_ptr<const Function> previous;  // released after the lock: it may own an adapter
        std::lock_guard lock(mutex_);
        previous = std::exchange(function_, std::move(next));
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const Function> function_;
};

}  // namespace Net::Client
