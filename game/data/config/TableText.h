#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cfg {

// Parses the text of one configuration file. Raises ConfigFormatException for text that is not JSON
// (the reason gives the line and column) or nests deeper than any table does, and
// ConfigDuplicateKeyException for a key given twice in one object, where the plain JSON reader would
// silently keep the last value. Either names the row (the position in the top-level array) when the
// fault lies inside one. Any thread.
nlohmann::json ParseTableText(std::string_view text);

// The registry's loader over a folder of files "<name>.json" (the game's tables under the resource
// folder, or a test's fixtures). A missing or unreadable file raises IOException; the text goes through
// ParseTableText.
class TableFolderLoader {
public:
    explicit TableFolderLoader(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // `fileName` must be a plain name without folder parts; another raises ArgumentException.
    nlohmann::json operator()(const std::string& fileName) const;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace cfg
