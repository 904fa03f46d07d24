#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Invariant-culture number and bool texts, as the C# runtime the system was written against prints
// them: "." decimal point, "," group separator in threes, "-" sign, "NaN", "Infinity", "-Infinity".
//
// Floating-point values are first cut to a fixed number of significant decimal digits (15 for a
// double, 7 for a float; 17 and 9 where a format asks for more) and every format then works on those
// digits, rounding half away from zero on the decimal digits: 2.675 with "F2" gives "2.68", 0.125 gives
// "0.13", 2.5 with "F0" gives "3". A result that is zero never carries a minus sign (-0.0 and -0.001
// with "F2" print as "0" and "0.00").
//
// Formats: the standard ones "G[n]", "F[n]", "N[n]", "E[n]", "P[n]", "C[n]", "R" (and their lower-case
// forms), "D[n]" and "X[n]"/"x[n]" for integers only (precision up to 99); anything else is a custom
// pattern ("0.##", "0.0", "#,###;-#,###;0", "000", "0.00%", quoted literals, "\" escapes, "E+0").
// An empty format is "G". An unknown standard letter or "D"/"X" on a float raises FormatException.
//
// All functions are pure and may be called from any thread.

enum class MidpointRounding { ToEven, AwayFromZero };

// "True" or "False".
std::string ToText(bool value);
// The general form: at most 15 significant digits, no trailing zeros, exponent form "1E+15" from
// 1e15 up and "1E-05" below 1e-4.
std::string ToText(double value);
// The general form of a float: at most 7 significant digits ("1E+07", "0.1", "3.402823E+38").
std::string ToText(float value);

std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);

namespace number_text_detail {
// Formats an integer given as magnitude and sign; `bits` is the value's two's-complement pattern in
// its own width (for "X"), `precision` the type's default significant digits for "G".
std::string FormatInteger(uint64_t magnitude, bool negative, uint64_t bits, int precision,
                          std::string_view format);
std::string IntegerToText(uint64_t magnitude, bool negative);

template <class T>
concept FormattableInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

template <FormattableInteger T>
constexpr uint64_t Magnitude(T value) {
    if constexpr (std::is_signed_v<T>) {
        return value < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(value))
                         : static_cast<uint64_t>(value);
    } else {
        return static_cast<uint64_t>(value);
    }
}
}  // namespace number_text_detail

// Decimal text of an integer ("-1500").
template <number_text_detail::FormattableInteger T>
std::string ToText(T value) {
    return number_text_detail::IntegerToText(number_text_detail::Magnitude(value), value < 0);
}

// An integer in a standard or custom format: "D2" gives "07", "X2" of the byte 171 "AB", "x8" of the
// int -1 "ffffffff", "#,###;-#,###;0" of -1500 "-1,500", "N0" of 1234567 "1,234,567".
template <number_text_detail::FormattableInteger T>
std::string FormatNumber(T value, std::string_view format) {
    using Unsigned = std::make_unsigned_t<T>;
    // C# prints byte, short and int with the int's default precision; long and ulong with their own.
    constexpr int precision = sizeof(T) < 8 ? 10 : (std::is_signed_v<T> ? 19 : 20);
    return number_text_detail::FormatInteger(number_text_detail::Magnitude(value), value < 0,
                                             static_cast<uint64_t>(static_cast<Unsigned>(value)), precision,
                                             format);
}

// C# Math.Round(value): to the nearest integer, ties by `mode`.
double Round(double value, MidpointRounding mode = MidpointRounding::ToEven);
// C# Math.Round(value, digits): scales by 10^digits, rounds, scales back (values of 1e16 and above are
// returned unchanged). `digits` outside 0..15 raises ArgumentOutOfRangeException.
double Round(double value, int digits, MidpointRounding mode = MidpointRounding::ToEven);

}  // namespace platform
