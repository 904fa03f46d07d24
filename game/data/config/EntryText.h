#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/config/ColumnKinds.h"

namespace cfg {

// A "kind_count" entry text of a price or reward list: kind 0 coins, 1 diamonds, any other a prop id.
// Both parts are decimal 32-bit integers; text after a second "_" is not read.
struct EntryText {
    int32_t kind = 0;
    int32_t count = 0;

    // Raises FormatException for a part that is no integer (a text without "_" has an empty count) and
    // OverflowException for one outside 32 bits.
    static EntryText Parse(std::string_view entry);
    // Parses every entry of a column read from a table; the first that fails raises
    // ConfigFormatException naming `column` and the entry, which the table completes with its file and
    // row.
    static void CheckColumn(const char* column, const StringList& entries);
};

}  // namespace cfg
