#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/data/config/TableText.h"
#include "game/data/config/Tables.h"

namespace game_data_test {

inline const char* AssetTables() {
    return TESSERA_ASSETS_DIR "/Config";
}
inline const char* MinimalTables() {
    return GAME_DATA_FIXTURES_DIR "/minimal";
}

// A loader over a fixture folder whose files can be replaced by texts; records the names asked for.
struct RecordingLoader {
    cfg::TableFolderLoader folder;
    std::map<std::string, std::string> replaced;
    std::vector<std::string> asked;

    explicit RecordingLoader(const char* dir) : folder(dir) {}

    cfg::Tables::Loader Get() {
        return [this](const std::string& name) {
            asked.push_back(name);
            auto it = replaced.find(name);
            return it == replaced.end() ? folder(name) : cfg::ParseTableText(it->second);
        };
    }
};

}  // namespace game_data_test
