/*
 * Splits a text such as "1_50" into two integers, and checks whole columns by trial parsing,
 * turning a failure into an error that names the column.
 */
#include "game/data/config/EntryText.h"

#include <string>

#include <fmt/format.h>

#include "game/data/config/ConfigErrors.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberParse.h"

namespace cfg {

EntryText EntryText::Parse(std::string_view entry) {
    const size_t cut = entry.find('_');
    // For "1_50_x" `cut` is 1 and `end` is 4, so the count is the 2 characters from index 2, "50".
    // Without a second "_" `end` is npos and substr stops at the text's end.
    const size_t end = cut == std::string_view::npos ? std::string_view::npos : entry.find('_', cut + 1);
    EntryText out;
    out.kind = platform::ParseInteger<int32_t>(entry.substr(0, cut));
    // The guard matters because npos + 1 wraps to 0: "5" would otherwise give 5 as its count too.
    out.count = platform::ParseInteger<int32_t>(
        cut == std::string_view::npos ? std::string_view() : entry.substr(cut + 1, end - cut - 1));
    return out;
}

void EntryText::CheckColumn(const char* column, const StringList& entries) {
    for (const std::string& entry : entries) {
        try {
            // Only a failure counts here; the parsed pair is dropped and the row keeps the text.
            Parse(entry);
        } catch (const platform::Exception& error) {
            throw ConfigFormatException(
                column, fmt::format("entry text \"{0}\" is no kind_count of 32-bit integers ({1})", entry,
                                    error.Message()));
        }
    }
}

}  // namespace cfg
