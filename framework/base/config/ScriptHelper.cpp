/*
 * Maps source positions to and from JSON and loads the table of them through PersistHelper.
 */
#include "framework/base/config/ScriptHelper.h"

#include <cstdint>

#include "framework/base/config/PersistHelper.h"

namespace Net::Helper {

void to_json(nlohmann::json& json, const SequencePoint& point) {
    json = nlohmann::json{{"FilePath", point.FilePath}, {"StartLine", point.StartLine}};
}

void from_json(const nlohmann::json& json, SequencePoint& point) {
    point = SequencePoint();
    if (auto it = json.find("FilePath"); it != json.end() && it->is_string())
        point.FilePath = it->get<std::string>();
    if (auto it = json.find("StartLine"); it != json.end() && it->is_number_integer()) {
        // Read as 64 bits so the range can be tested before narrowing: 3000000000 leaves StartLine
        // at 0.
        const int64_t line = it->get<int64_t>();
        if (line >= INT32_MIN && line <= INT32_MAX) point.StartLine = static_cast<int32_t>(line);
    }
}

const ScriptHelper::Map& ScriptHelper::Cache() {
    // Initialising a local static is thread-safe; if Load throws, the next call tries again.
    static const Map cache = Load();
    return cache;
}

ScriptHelper::Map ScriptHelper::Load() {
    return PersistHelper::Deserialize<Map>(FileName);
}

}  // namespace Net::Helper
