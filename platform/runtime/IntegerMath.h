#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/runtime/Exceptions.h"

namespace platform {

// C#-style integer arithmetic where C++ differs. Plain + - * already wrap as unchecked C# does (the
// project builds with -fwrapv); these cover C#'s checked operators and division, whose corner cases are
// undefined (or trap) in C++: x / 0 and MIN / -1.
//
// Pure functions; any thread.

inline constexpr const char* kOverflowMessage = "Arithmetic operation resulted in an overflow.";
inline constexpr const char* kDivideByZeroMessage = "Attempted to divide by zero.";

template <std::integral T>
T CheckedAdd(T a, T b) {
    T result;
    if (__builtin_add_overflow(a, b, &result)) throw OverflowException(kOverflowMessage);
    return result;
}

template <std::integral T>
T CheckedSubtract(T a, T b) {
    T result;
    if (__builtin_sub_overflow(a, b, &result)) throw OverflowException(kOverflowMessage);
    return result;
}

template <std::integral T>
T CheckedMultiply(T a, T b) {
    T result;
    if (__builtin_mul_overflow(a, b, &result)) throw OverflowException(kOverflowMessage);
    return result;
}

// a / b truncated toward zero. DivideByZeroException for b == 0; OverflowException for MIN / -1 of int
// and long. Types narrower than int divide in int, as C# promotes them, and the result is cast back
// (wrapping): the caller range-checks where C# code would.
template <std::integral T>
T Divide(T a, T b) {
    if (b == 0) throw DivideByZeroException(kDivideByZeroMessage);
    if constexpr (std::is_signed_v<T> && sizeof(T) >= sizeof(int32_t)) {
        if (b == -1 && a == std::numeric_limits<T>::min()) throw OverflowException(kOverflowMessage);
    }
    return static_cast<T>(a / b);
}

// a % b with the sign of a. DivideByZeroException for b == 0; any value % -1 is 0 (MIN % -1 traps in
// C++ and is given its mathematical result here).
template <std::integral T>
T Remainder(T a, T b) {
    if (b == 0) throw DivideByZeroException(kDivideByZeroMessage);
    if constexpr (std::is_signed_v<T>) {
        if (b == -1) return 0;
    }
    return static_cast<T>(a % b);
}

// Narrowing conversion as C# checked((T)value): OverflowException when the value does not fit.
template <std::integral T, std::integral U>
T CheckedNarrow(U value) {
    if (!std::in_range<T>(value)) throw OverflowException(kOverflowMessage);
    return static_cast<T>(value);
}

}  // namespace platform
