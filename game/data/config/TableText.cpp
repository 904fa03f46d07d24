/*
 * Turns a table name into a parsed JSON value. The loader checks the name, reads the whole file
 * into memory and passes the text to the parser, which calls a check at each parse event. That
 * check tracks open objects and the current row while the document is still being read, because a
 * repeated key can no longer be seen in the finished value.
 */
#include "game/data/config/TableText.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "game/data/config/ConfigErrors.h"
#include "platform/runtime/Exceptions.h"

namespace cfg {
namespace {

// The tables nest four levels deep at most (array, row, map column, pair).
constexpr int kMaxDepth = 16;

}  // namespace

nlohmann::json ParseTableText(std::string_view text) {
    using Event = nlohmann::json::parse_event_t;
    // One set of seen keys per open object, the innermost at the back, so the same key in two rows
    // or in a nested object is no clash.
    std::vector<std::set<std::string>> openObjects;
    // Elements of a top-level array are the rows; `row` is the one being read.
    bool topIsArray = false;
    int32_t row = -1;
    auto check = [&](int depth, Event event, nlohmann::json& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // The outermost container has depth 0, so 16 nested levels pass and the 17th
                // raises.
                if (depth >= kMaxDepth) {
                    throw ConfigFormatException({}, fmt::format("nested deeper than {0} levels", kMaxDepth));
                }
                if (depth == 0) topIsArray = event == Event::array_start;
                if (depth == 1 && topIsArray) ++row;
                if (event == Event::object_start) openObjects.emplace_back();
                break;
            case Event::key:
                if (!openObjects.back().insert(parsed.get<std::string>()).second) {
                    ConfigDuplicateKeyException error(parsed.get<std::string>(),
                                                      "key is given twice in one object");
                    // The row object is still incomplete here, so its position is given without
                    // its key.
                    if (topIsArray && row >= 0) error.SetRow(row, std::nullopt);
                    throw error;
                }
                break;
            case Event::object_end:
                openObjects.pop_back();
                break;
            case Event::value:
                // Plain values in the top array count as elements too, which keeps `row` equal to
                // the array position: in [5, {"a":1,"a":2}] the 5 is row 0 and the repeated key is
                // reported in row 1.
                if (depth == 1 && topIsArray) ++row;
                break;
            default:
                break;
        }
        // Returning false would make the parser discard the value.
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), check);
    } catch (const nlohmann::json::exception& error) {
        // Errors raised by `check` are not JSON library exceptions, so they pass this handler with
        // their own reason and row.
        throw ConfigFormatException({}, fmt::format("not valid JSON: {0}", error.what()));
    }
}

nlohmann::json TableFolderLoader::operator()(const std::string& fileName) const {
    std::filesystem::path name(fileName);
    // Checked before the path is joined, since joining an absolute path would replace `folder_`
    // instead of extending it.
    if (fileName.empty() || name.has_parent_path() || name.is_absolute() || fileName == "." ||
        fileName == "..") {
        throw platform::ArgumentException(fmt::format("'{0}' is no table file name", fileName), "fileName");
    }
    std::filesystem::path path = folder_ / (fileName + ".json");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw platform::IOException(fmt::format("Could not find file '{0}'.", path.string()));
    // The extra parentheses keep this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw platform::IOException(fmt::format("Could not read file '{0}'.", path.string()));
    return ParseTableText(text);
}

}  // namespace cfg
