#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/runtime/DateTime.h"

namespace Net::Common {

// The equality an observed cell uses to decide whether a store is a change: numbers and texts by value,
// date-times by tick count (the kind is ignored), shared objects when both are null, the same object, or
// equal by the held object's own equality.
template <class T>
struct ObserverEquality {
    static bool Equal(const T& held, const T& next) { return held == next; }
};

template <>
struct ObserverEquality<platform::DateTime> {
    static bool Equal(const platform::DateTime& held, const platform::DateTime& next) {
        return held.Ticks() == next.Ticks();
    }
};

template <class U>
struct ObserverEquality<std::shared_ptr<U>> {
    static bool Equal(const std::shared_ptr<U>& held, const std::shared_ptr<U>& next) {
        if (held == next) return true;
        if (!held || !next) return false;
        if constexpr (std::equality_comparable<U>) {
            return *held == *next;
        } else {
            return false;
        }
    }
};

// A value cell with a change callback. Implemented by PropertyObserver<T> (holds the value) and
// PropertyObserverAuto<T> (the cell of a record column, which forwards to an inner PropertyObserver).
// No lock: the owner's thread (the main thread for records) reads and writes it.
template <class T>
class IPropertyObserver {
public:
    using Callback = std::function<void(const T&)>;

    virtual ~IPropertyObserver() = default;

    T Value() const { return GetValue(); }
    // Stores and notifies on a change.
    void Value(const T& value) { SetValue(value, true); }

    virtual const Callback& OnValueChanged() const = 0;
    virtual void OnValueChanged(Callback callback) = 0;

    virtual T GetValue() const = 0;
    // Stores the value when it differs from the held one, then calls the callback when isNotify is set.
    // An equal value changes nothing and calls nothing, whatever isNotify says.
    virtual void SetValue(const T& value, bool isNotify) = 0;
};

}  // namespace Net::Common
