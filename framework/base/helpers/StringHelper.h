#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/List.h"

namespace Net::Helper {

// Character counting and cutting on texts, and search, cut, join and slice on lists of characters.
// The type lookup reads generic type names with FindHitCount and RemoveHit. Positions and counts are
// in UTF-16 code units, as the peer counts them. Stateless; any thread.
//
// A text-to-SQL-literal escaper is deliberately absent: quoting belongs to parameterised statements.
class StringHelper {
public:
    StringHelper() = delete;

    // How many times `value` occurs in `text`.
    static int32_t FindHitCount(std::string_view text, char16_t value);
    // Cuts `text` at the occurrence of `value` numbered `hitCount` (counting from 0): that character
    // and everything after it go. With fewer occurrences (or a negative count) `text` is unchanged.
    static void RemoveHit(std::string& text, char16_t value, int32_t hitCount);

    // Start position of `text` in `chars`, or -1. A match that runs into the end of the list counts,
    // even when only the beginning of `text` has been seen. An empty `text` raises
    // IndexOutOfRangeException when the list is not empty.
    static int32_t IndexOf(const platform::List<char16_t>& chars, std::string_view text);
    // Removes `count` characters from `index` on; out-of-range arguments raise as the list's range
    // removal does (ArgumentOutOfRangeException for a negative value, ArgumentException past the end).
    static void Remove(platform::List<char16_t>& chars, int32_t index, int32_t count);
    // The characters joined into one text.
    static std::string ToString(const platform::List<char16_t>& chars);
    // A new list of the `count` characters from `index` on; errors as Remove.
    static platform::List<char16_t> Substring(const platform::List<char16_t>& chars, int32_t index,
                                              int32_t count);
};

}  // namespace Net::Helper
