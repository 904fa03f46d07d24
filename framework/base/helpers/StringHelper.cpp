/*
 * Counts, cuts and searches characters in UTF-8 strings and in lists of UTF-16 units. The string
 * forms work on the bytes directly for an ASCII character and otherwise convert to UTF-16 first.
 * The list forms that take a range validate it through CheckRange before they build any iterator.
 */
#include "framework/base/helpers/StringHelper.h"

#include <algorithm>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::Helper {

namespace {

// An ASCII unit never occurs inside the multi-byte form of another character, so it can be counted
// and found on the UTF-8 bytes directly.
bool IsAscii(char16_t value) {
    return value < 0x80;
}

void CheckRange(size_t size, int32_t index, int32_t count) {
    if (index < 0) throw platform::ArgumentOutOfRangeException("index", "Non-negative number required.");
    if (count < 0) throw platform::ArgumentOutOfRangeException("count", "Non-negative number required.");
    // The signs are checked earlier, so the casts keep the values, and testing index against size
    // first keeps the subtraction from wrapping. With size 5, index 3 and count 3, 2 elements
    // remain and it throws; index 5 with count 0 passes.
    if (static_cast<size_t>(index) > size || size - static_cast<size_t>(index) < static_cast<size_t>(count)) {
        throw platform::ArgumentException(
            "Offset and length were out of bounds for the array or count is greater than the number of "
            "elements from index to the end of the source collection.");
    }
}

}  // namespace

int32_t StringHelper::FindHitCount(std::string_view text, char16_t value) {
    if (IsAscii(value)) {
        return static_cast<int32_t>(std::count(text.begin(), text.end(), static_cast<char>(value)));
    }
    const std::u16string units = platform::Utf8ToUtf16(text);
    return static_cast<int32_t>(std::count(units.begin(), units.end(), value));
}

// Cuts the text just before the occurrence numbered hitCount, counting from 0: "a/b/c" with "/"
// and 1 becomes "a/b". A negative number or too few occurrences leaves the text as it is.
void StringHelper::RemoveHit(std::string& text, char16_t value, int32_t hitCount) {
    if (hitCount < 0) return;
    if (IsAscii(value)) {
        int32_t seen = 0;
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] != static_cast<char>(value)) continue;
            if (seen == hitCount) {
                text.resize(i);
                return;
            }
            seen++;
        }
        return;
    }
    std::u16string units = platform::Utf8ToUtf16(text);
    int32_t seen = 0;
    for (size_t i = 0; i < units.size(); i++) {
        if (units[i] != value) continue;
        if (seen == hitCount) {
            units.resize(i);
            // Written back just when a cut was made, so a text without enough hits is not
            // re-encoded.
            text = platform::Utf16ToUtf8(units);
            return;
        }
        seen++;
    }
}

// Compares the text with the list from each position whose unit equals the text's first one. A run
// that reaches the end of either sequence without a mismatch counts as found, so the list "xab"
// gives 1 for "ab" and also for "abc".
int32_t StringHelper::IndexOf(const platform::List<char16_t>& chars, std::string_view text) {
    const std::u16string units = platform::Utf8ToUtf16(text);
    for (size_t i = 0; i < chars.size(); i++) {
        // Tested inside the loop, so an empty text raises the error just when the list has
        // elements; an empty list gives -1.
        if (units.empty())
            throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
        if (chars[i] != units[0]) continue;
        size_t listPos = i;
        size_t textPos = 0;
        for (;;) {
            if (listPos + 1 >= chars.size()) return static_cast<int32_t>(i);
            if (textPos + 1 >= units.size()) return static_cast<int32_t>(i);
            listPos++;
            textPos++;
            // A mismatch abandons this start, and the outer loop resumes at i + 1, so overlapping
            // candidates are still tried.
            if (chars[listPos] != units[textPos]) break;
        }
    }
    return -1;
}

void StringHelper::Remove(platform::List<char16_t>& chars, int32_t index, int32_t count) {
    // Must precede the erase, because iterators outside the list are undefined behaviour.
    CheckRange(chars.size(), index, count);
    chars.erase(chars.begin() + index, chars.begin() + index + count);
}

std::string StringHelper::ToString(const platform::List<char16_t>& chars) {
    return platform::Utf16ToUtf8(std::u16string_view(chars.data(), chars.size()));
}

// Returns a new list and leaves the source unchanged.
platform::List<char16_t> StringHelper::Substring(const platform::List<char16_t>& chars, int32_t index,
                                                 int32_t count) {
    CheckRange(chars.size(), index, count);
    return platform::List<char16_t>(chars.begin() + index, chars.begin() + index + count);
}

}  // namespace Net::Helper
