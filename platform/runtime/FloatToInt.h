#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/runtime/Exceptions.h"

namespace platform {

// The one way to turn a float or double into an integer when the value may lie outside the integer's
// range (a plain C++ cast is undefined there). Both forms truncate toward zero, as a C# cast does.
//
// FloatToInt<T>(x) gives C#'s unchecked cast result on x86-64, where the conversion instructions return
// the "integer indefinite" value for NaN and out-of-range inputs:
//   - int32_t, int64_t: the type's minimum (int.MinValue, long.MinValue);
//   - int8_t, int16_t, uint8_t, uint16_t: the 32-bit conversion, then its low bits;
//   - uint32_t: the 64-bit signed conversion, then its low 32 bits ((uint)-1.0 is 0xFFFFFFFF);
//   - uint64_t: values below 2^63 through the signed conversion (a negative value keeps its two's
//     complement bits), larger ones offset by 2^63; NaN and values from 2^64 up give 0.
// FloatToIntChecked<T>(x) is C#'s checked cast: OverflowException unless the truncated value fits.
// FloatToIntSaturating<T>(x) clamps out-of-range values to the type's ends and gives 0 for NaN; for
// results the system itself decides (no peer depends on the out-of-range value).
//
// Pure functions; any thread.

namespace float_to_int_detail {

// x86-64 cvttsd2si, 32-bit form.
inline int32_t ToInt32(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return std::numeric_limits<int32_t>::min();
}

// x86-64 cvttsd2si, 64-bit form. -2^63 is exact in a double; every double above it and below 2^63 fits.
inline int64_t ToInt64(double value) {
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0) return static_cast<int64_t>(value);
    return std::numeric_limits<int64_t>::min();
}

template <class T>
constexpr double LowerBound() {  // largest double that truncates below the range, exclusive bound
    return static_cast<double>(std::numeric_limits<T>::min()) - 1.0;
}

}  // namespace float_to_int_detail

template <std::integral T>
requires(!std::same_as<T, bool>) T FloatToInt(double value) {
    using namespace float_to_int_detail;
    if constexpr (std::same_as<T, int64_t>) {
        return ToInt64(value);
    } else if constexpr (std::same_as<T, uint64_t>) {
        constexpr double two63 = 9223372036854775808.0;
        if (value < two63) return static_cast<uint64_t>(ToInt64(value));
        return static_cast<uint64_t>(ToInt64(value - two63)) + (uint64_t{1} << 63);
    } else if constexpr (std::same_as<T, uint32_t>) {
        return static_cast<uint32_t>(ToInt64(value));
    } else {
        static_assert(sizeof(T) <= 4, "unsupported integer type");
        return static_cast<T>(ToInt32(value));
    }
}

template <std::integral T>
requires(!std::same_as<T, bool>) T FloatToIntChecked(double value) {
    // The truncated value fits when value lies strictly between min - 1 and max + 1.
    constexpr double upper = std::is_signed_v<T>
                                 ? -static_cast<double>(std::numeric_limits<T>::min())
                                 : 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2) + 1.0);
    bool fits;
    if constexpr (sizeof(T) == 8 && std::is_signed_v<T>) {
        fits = value >= -9223372036854775808.0 && value < upper;  // min - 1 is not a double
    } else if constexpr (!std::is_signed_v<T>) {
        fits = value > -1.0 && value < upper;
    } else {
        fits = value > float_to_int_detail::LowerBound<T>() && value < upper;
    }
    if (!fits) throw OverflowException("Arithmetic operation resulted in an overflow.");
    return static_cast<T>(value);
}

template <std::integral T, std::floating_point Float>
requires(!std::same_as<T, bool>) constexpr T FloatToIntSaturating(Float value) {
    if (std::isnan(value)) return 0;
    // Both limits are exact powers of two (or zero), so these comparisons are exact.
    constexpr Float upper = static_cast<Float>(std::numeric_limits<T>::max() / 2 + 1) * Float(2);
    constexpr Float lower = static_cast<Float>(std::numeric_limits<T>::min());
    if (value >= upper) return std::numeric_limits<T>::max();
    if (value <= lower) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace platform
