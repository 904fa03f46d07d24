#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/EngineMath.h"
#include "platform/runtime/Boxed.h"

namespace BuildComponent {

namespace detail {

template <class T>
struct IsReference : std::false_type {};
template <class T>
struct IsReference<std::shared_ptr<T>> : std::true_type {};

// Two floats are the same value when equal or both NaN.
template <class F>
bool SameFloat(F a, F b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace detail

// How a wrapper compares, boxes and unboxes the values of one member type T. A value equals a cache
// slot when the slot holds a value of the same type with the same value: numbers, booleans, characters
// and enumerations by value (floats with two NaNs equal), strings exactly, quaternions, colours and
// rectangles component by component under the float rule, vectors with plain float equality (a NaN
// component never equals), references to engine assets by identity. A null reference is the empty slot:
// it equals only an empty slot. Any thread (values are immutable once boxed).
template <class T>
struct ValueRule {
    static constexpr bool kReference = detail::IsReference<T>::value;
    // Whether a null box converts to T: references (null) and strings (a null string is the empty one).
    static constexpr bool kNullable = kReference || std::is_same_v<T, std::string>;

    static bool Equal(const T& a, const T& b) {
        using detail::SameFloat;
        if constexpr (std::is_floating_point_v<T>) {
            return SameFloat(a, b);
        } else if constexpr (std::is_same_v<T, platform::Quaternion>) {
            return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
        } else if constexpr (std::is_same_v<T, platform::Color>) {
            return SameFloat(a.r, b.r) && SameFloat(a.g, b.g) && SameFloat(a.b, b.b) && SameFloat(a.a, b.a);
        } else if constexpr (std::is_same_v<T, platform::Rect>) {
            return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.width, b.width) &&
                   SameFloat(a.height, b.height);
        } else if constexpr (kReference) {
            return a.get() == b.get();
        } else {
            return a == b;
        }
    }

    // The cache's form of a value: a null reference is the empty box.
    static platform::Boxed Box(const T& value) {
        if constexpr (kReference) {
            if (!value) return {};
        }
        return platform::Boxed::From(value);
    }

    // Whether a received box converts to T: exactly T (or, for references, T's kind of object or null).
    static bool Accepts(const platform::Boxed& value) {
        if (value.IsNull()) return kNullable;
        return value.Is<T>();
    }

    // The value of a box that Accepts; null gives the null reference or the empty string.
    static T Unbox(const platform::Boxed& value) {
        if constexpr (kNullable) {
            if (value.IsNull()) return T{};
        }
        return value.Get<T>();
    }

    // Whether `value` (a box of T, or null) equals the slot (null: empty).
    static bool SameAsSlot(const platform::Boxed& value, const platform::Boxed* slot) {
        if (value.IsNull()) return slot == nullptr || slot->IsNull();
        if (slot == nullptr || slot->IsNull() || slot->Type() != value.Type()) return false;
        return Equal(value.Get<T>(), slot->Get<T>());
    }
};

}  // namespace BuildComponent
