/*
 * Replaces one UTF-16 unit of a UTF-8 text by converting to UTF-16, writing the unit and
 * converting back.
 */
#include "game/data/constants/StringExtension.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

std::string StringExtension::ChangeAt(std::string_view str, int32_t index, char16_t c) {
    std::u16string units = platform::Utf8ToUtf16(str);
    // The sign is tested before the cast to an unsigned type; an empty text rejects every index.
    if (index < 0 || static_cast<size_t>(index) >= units.size()) {
        throw platform::ArgumentOutOfRangeException("index",
                                                    "Index was out of range. Must be non-negative and "
                                                    "less than the size of the collection.");
    }
    units[static_cast<size_t>(index)] = c;
    return platform::Utf16ToUtf8(units);
}
