#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace cfg {

// One member of a game enumeration: its value and its name, which doubles as its display text.
struct EnumMember {
    int32_t value;
    const char* name;
};

// Specialised for every game enumeration that is printed: `members` lists them in ascending value
// order and `isFlags` says whether values combine as bit flags.
template <class E>
struct EnumTraits;

namespace enum_text_detail {
std::string Format(int32_t value, std::span<const EnumMember> members, bool isFlags);
}

// The text of an enumeration value as the windows print it: the member's name; for a flags enumeration
// a combination of flags gives the names of its set flags in ascending value order joined by ", "; a
// value that names no member (or holds a bit that is no flag) gives its decimal number.
template <class E>
requires std::is_enum_v<E> std::string EnumToString(E value) {
    return enum_text_detail::Format(static_cast<int32_t>(value), EnumTraits<E>::members,
                                    EnumTraits<E>::isFlags);
}

}  // namespace cfg

// "{0}" of a game enumeration prints its EnumToString text, as the views show enumeration values.
template <class E>
requires std::is_enum_v<E> && requires {
    cfg::EnumTraits<E>::members;
}
struct fmt::formatter<E, char> : fmt::formatter<std::string_view, char> {
    auto format(E value, fmt::format_context& context) const {
        return fmt::formatter<std::string_view, char>::format(cfg::EnumToString(value), context);
    }
};
