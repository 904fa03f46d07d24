#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace Net::Helper {

// Where a remote-call method is written in source: the network client's call log shows it.
struct SequencePoint {
    std::string FilePath;
    int32_t StartLine = 0;

    SequencePoint() = default;
    SequencePoint(std::string filePath, int32_t startLine)
        : FilePath(std::move(filePath)), StartLine(startLine) {}
};

// Members missing from the JSON keep their defaults.
void to_json(nlohmann::json& json, const SequencePoint& point);
void from_json(const nlohmann::json& json, SequencePoint& point);

// The source positions of remote-call methods, keyed by "<type full name>.<method name>", read once
// from the persist file "sourceCodeTextPoint.json". Any thread.
class ScriptHelper {
public:
    ScriptHelper() = delete;

    static constexpr const char* FileName = "sourceCodeTextPoint.json";
    using Map = std::unordered_map<std::string, SequencePoint>;

    // Read on first use (empty when the file is missing) and kept for the rest of the run.
    static const Map& Cache();
    // Reads the file now.
    static Map Load();
};

}  // namespace Net::Helper
