#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/client/sync/PropertyObserver.h"

namespace Net::Common {

// The cell of one player-record column: forwards every operation to an inner PropertyObserver<T>.
// The column name ("EquipData_quality") is taken for the record's sake and not kept.
template <class T>
class PropertyObserverAuto final : public IPropertyObserver<T> {
public:
    using typename IPropertyObserver<T>::Callback;

    PropertyObserverAuto(std::string_view name, bool available, T value, Callback onValueChanged)
        : available(available),
          binding(std::make_unique<PropertyObserver<T>>(std::move(value), std::move(onValueChanged))) {
        static_cast<void>(name);
    }
    PropertyObserverAuto(std::string_view name, bool available, Callback onValueChanged)
        : PropertyObserverAuto(name, available, T{}, std::move(onValueChanged)) {}
    // Converts a value to an unnamed cell without callback.
    PropertyObserverAuto(T value) : PropertyObserverAuto({}, true, std::move(value), {}) {}  // NOLINT

    PropertyObserverAuto(const PropertyObserverAuto&) = delete;
    PropertyObserverAuto& operator=(const PropertyObserverAuto&) = delete;

    using IPropertyObserver<T>::Value;
    operator T() const { return GetValue(); }  // NOLINT

    const Callback& OnValueChanged() const override { return binding->OnValueChanged(); }
    void OnValueChanged(Callback callback) override { binding->OnValueChanged(std::move(callback)); }

    T GetValue() const override { return binding->GetValue(); }
    void SetValue(const T& value, bool isNotify) override { binding->SetValue(value, isNotify); }

    bool Equals(const PropertyObserverAuto& other) const {
        return ObserverEquality<T>::Equal(GetValue(), other.GetValue());
    }

    std::string ToString() const { return PropertyObserver<T>::TextOf(GetValue()); }

    // The constructor's flag; the cell's behaviour does not depend on it.
    bool available;

private:
    std::unique_ptr<IPropertyObserver<T>> binding;
};

}  // namespace Net::Common
