/*
 * Loads the configuration tables once per process and hands out the same const reference
 * afterwards, with each table's JSON read from FIXTURE_CONFIG_DIR by file name.
 */
#include "tools/fixture_server/FixtureTables.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "game/data/config/ConfigErrors.h"

namespace fixture {

const cfg::Tables& FixtureTables() {
    static std::unique_ptr<cfg::Tables> tables;
    static std::once_flag once;
    // If the load throws, call_once leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        tables = std::make_unique<cfg::Tables>([](const std::string& fileName) {
            std::ifstream in(std::string(FIXTURE_CONFIG_DIR) + "/" + fileName + ".json");
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
            // The parse reports bad JSON as a discarded value instead of throwing, so both
            // failures end in one error naming the file.
            if (!in || document.is_discarded()) {
                cfg::ConfigFormatException error("", "missing or not JSON");
                error.SetFile(fileName);
                throw error;
            }
            return document;
        });
    });
    return *tables;
}

}  // namespace fixture
