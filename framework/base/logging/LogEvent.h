#pragma once

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/runtime/Event.h"

namespace Net::Event {

namespace log_event_detail {
// Reports a handler that raised; the log facade never raises to its caller.
void ReportHandlerFailure(std::exception_ptr error) noexcept;
}  // namespace log_event_detail

// A log handler with an identity, so that it can be unsubscribed by equality as a delegate is. A plain
// function (or a lambda without captures) is its own identity; a handler with state names its target
// with an explicit key (its owner's address). A handler built from a capturing callable without a key
// can be subscribed but never matches a removal.
template <class... Args>
class Delegate {
public:
    using Function = std::function<void(Args...)>;
    using Pointer = void (*)(Args...);

    Delegate() = default;
    Delegate(std::nullptr_t) {}
    Delegate(Pointer function)
        : function_(function), key_(function ? reinterpret_cast<const void*>(function) : nullptr) {}
    template <class F>
    requires(std::is_convertible_v<F, Pointer> && !std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>) Delegate(F&& function)
        : Delegate(static_cast<Pointer>(function)) {}
    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_convertible_v<F, Pointer> &&
             !std::is_same_v<std::decay_t<F>, Delegate>) Delegate(F&& function)
        : function_(std::forward<F>(function)) {}
    Delegate(const void* key, Function function) : function_(std::move(function)), key_(key) {}

    explicit operator bool() const { return static_cast<bool>(function_); }
    const Function& Target() const { return function_; }
    const void* Key() const { return key_; }

private:
    Function function_;
    const void* key_ = nullptr;
};

// One event of the log facade: handlers run in subscription order on the logging thread. A handler that
// raises is reported to the engine console and the others still run. Unsubscribing removes the most
// recently added handler of the same identity. Any thread may subscribe, unsubscribe and invoke;
// an invocation sees the handlers as they were when it began.
template <class... Args>
class LogEvent {
public:
    using Handler = Delegate<Args...>;

    LogEvent() = default;
    LogEvent(const LogEvent&) = delete;
    LogEvent& operator=(const LogEvent&) = delete;

    // A null handler is ignored.
    void Add(Handler handler) {
        if (!handler) return;
        auto function = handler.Target();
        event_.Add(
            [function = std::move(function)](Args... args) {
                try {
                    function(args...);
                } catch (...) {
                    log_event_detail::ReportHandlerFailure(std::current_exception());
                }
            },
            handler.Key());
    }
    void operator+=(Handler handler) { Add(std::move(handler)); }

    // False when no subscribed handler has that identity (a handler without one never matches).
    bool Remove(const Handler& handler) {
        if (!handler || handler.Key() == nullptr) return false;
        return event_.RemoveKey(handler.Key());
    }
    void operator-=(const Handler& handler) { Remove(handler); }

    size_t Count() const { return event_.Count(); }
    bool Empty() const { return event_.Empty(); }
    void Clear() { event_.Clear(); }

    void Invoke(Args... args) const { event_.Invoke(args...); }

private:
    platform::Event<Args...> event_;
};

}  // namespace Net::Event
