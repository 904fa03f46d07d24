#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "platform/runtime/Exceptions.h"

namespace platform {

// Invariant-culture parsing of the texts the C# runtime parses: int.Parse, bool.Parse, double.Parse and
// their TryParse forms. Pure functions; any thread.
//
// - Integers: optional white space (space, tab, CR, LF, VT, FF), an optional "+" or "-", decimal digits,
//   optional white space. "-0" is a valid unsigned zero.
// - Booleans: "true" or "false" in any letter case, surrounding white space allowed.
// - Floating point: white space, sign, digits with "," group separators, "." fraction, "e"/"E"
//   exponent, white space; or exactly "NaN", "Infinity", "-Infinity". A float is parsed as a double
//   and then narrowed. A value too large for the type is an overflow; one too small reads as zero.
//
// The Parse forms raise FormatException for a malformed text and OverflowException for an out-of-range
// value; the TryParse forms return false for both and leave `value` at zero.

bool TryParseBool(std::string_view text, bool& value);
bool ParseBool(std::string_view text);

bool TryParseDouble(std::string_view text, double& value);
double ParseDouble(std::string_view text);
bool TryParseFloat(std::string_view text, float& value);
float ParseFloat(std::string_view text);

namespace number_parse_detail {
enum class Status { Ok, Format, Overflow };
// Sign and magnitude of a decimal integer text; Overflow when the magnitude exceeds 64 bits.
Status ParseDecimal(std::string_view text, uint64_t& magnitude, bool& negative);
[[noreturn]] void ThrowFormat();
[[noreturn]] void ThrowOverflow(const char* typeName);

template <class T>
constexpr const char* TypeName() {
    if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? "a signed byte" : "an unsigned byte";
    if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? "an Int16" : "a UInt16";
    if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? "an Int32" : "a UInt32";
    return std::is_signed_v<T> ? "an Int64" : "a UInt64";
}

template <class T>
Status Narrow(uint64_t magnitude, bool negative, T& value) {
    if constexpr (std::is_signed_v<T>) {
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
        if (magnitude > limit) return Status::Overflow;
        value = negative ? static_cast<T>(uint64_t{0} - magnitude) : static_cast<T>(magnitude);
    } else {
        if (negative && magnitude != 0) return Status::Overflow;
        if (magnitude > std::numeric_limits<T>::max()) return Status::Overflow;
        value = static_cast<T>(magnitude);
    }
    return Status::Ok;
}
}  // namespace number_parse_detail

template <std::integral T>
requires(!std::same_as<T, bool>) bool TryParseInteger(std::string_view text, T& value) {
    using namespace number_parse_detail;
    value = 0;
    uint64_t magnitude = 0;
    bool negative = false;
    if (ParseDecimal(text, magnitude, negative) != Status::Ok) return false;
    T parsed{};
    if (Narrow(magnitude, negative, parsed) != Status::Ok) return false;
    value = parsed;
    return true;
}

template <std::integral T>
requires(!std::same_as<T, bool>) T ParseInteger(std::string_view text) {
    using namespace number_parse_detail;
    uint64_t magnitude = 0;
    bool negative = false;
    const Status status = ParseDecimal(text, magnitude, negative);
    if (status == Status::Format) ThrowFormat();
    T value{};
    if (status == Status::Overflow || Narrow(magnitude, negative, value) != Status::Ok) {
        ThrowOverflow(number_parse_detail::TypeName<T>());
    }
    return value;
}

}  // namespace platform
