#pragma once

#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/client/sync/IPropertyObserver.h"

namespace Net::Common {

// The plain observed cell: holds the value and the callback. GetValue/SetValue are overridable, and
// Value() reaches them virtually, so a derived cell changes what Value() does.
template <class T>
class PropertyObserver : public IPropertyObserver<T> {
public:
    using typename IPropertyObserver<T>::Callback;

    PropertyObserver() = default;
    PropertyObserver(T value) : value_(std::move(value)) {}  // NOLINT: converts like the C# operator
    PropertyObserver(T value, Callback onValueChanged)
        : value_(std::move(value)), onValueChanged_(std::move(onValueChanged)) {}

    using IPropertyObserver<T>::Value;
    operator T() const { return this->GetValue(); }  // NOLINT

    const Callback& OnValueChanged() const final { return onValueChanged_; }
    void OnValueChanged(Callback callback) final { onValueChanged_ = std::move(callback); }

    T GetValue() const override { return value_; }

    void SetValue(const T& value, bool isNotify) override {
        if (ObserverEquality<T>::Equal(value_, value)) return;
        value_ = value;
        // Copy first: the callback may replace itself or set the cell again (re-entry is allowed).
        if (isNotify && onValueChanged_) {
            Callback callback = onValueChanged_;
            callback(value_);
        }
    }

    // Two cells are equal when their values are, by the cell's equality.
    bool Equals(const PropertyObserver& other) const {
        return ObserverEquality<T>::Equal(this->GetValue(), other.GetValue());
    }

    std::string ToString() const { return TextOf(this->GetValue()); }

    template <class V>
    static std::string TextOf(const V& value) {
        if constexpr (requires { value.ToString(); }) {
            return value.ToString();
        } else if constexpr (requires { value->ToString(); }) {
            return value ? value->ToString() : std::string();
        } else {
            return fmt::format("{}", value);
        }
    }

private:
    T value_{};
    Callback onValueChanged_;
};

}  // namespace Net::Common
