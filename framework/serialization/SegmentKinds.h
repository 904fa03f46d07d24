#pragma once

#include <cstdint>
#include <ranges>
#include <string>
#include <type_traits>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/TimeSpan.h"

namespace Net::System {

// The element kinds the value encoding carries by themselves: byte, signed byte, bool, the 16-, 32- and
// 64-bit integers, UTF-16 code unit, both floats, date-time, time span, decimal and string.
template <class T>
inline constexpr bool IsSegmentKind =
    std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> || std::is_same_v<T, bool> ||
    std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> || std::is_same_v<T, double> ||
    std::is_same_v<T, platform::DateTime> || std::is_same_v<T, platform::TimeSpan> ||
    std::is_same_v<T, platform::Decimal> || std::is_same_v<T, std::string>;

// A kind or an enumeration (carried as its 32-bit enumeration number).
template <class T>
concept SegmentElement = IsSegmentKind<T> || std::is_enum_v<T>;

// A sized range of elements: what the collection writers take (arrays, lists, sets, ...).
template <class C>
concept SegmentCollection =
    std::ranges::sized_range<const C> && SegmentElement<std::ranges::range_value_t<C>>;

// The 32-bit number an enumeration value travels as: sign-extended from a signed 8-bit underlying type,
// zero-extended from an unsigned 8-bit and from every 16-bit type, unchanged from 32 bits, and the low
// word XOR the high word from 64 bits. Peers rely on exactly this folding.
template <class E>
requires std::is_enum_v<E>
constexpr uint32_t EnumNumber(E value) {
    using U = std::underlying_type_t<E>;
    U raw = static_cast<U>(value);
    if constexpr (sizeof(U) == 1 && std::is_signed_v<U>) {
        return static_cast<uint32_t>(static_cast<int32_t>(raw));
    } else if constexpr (sizeof(U) <= 2) {
        return static_cast<uint32_t>(static_cast<std::make_unsigned_t<U>>(raw));
    } else if constexpr (sizeof(U) == 4) {
        return static_cast<uint32_t>(raw);
    } else {
        uint64_t bits = static_cast<uint64_t>(raw);
        return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
    }
}

}  // namespace Net::System
