#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace platform {

// The player's key-value settings store: each key holds one 32-bit integer, float or string. Values are
// kept in memory and written as a JSON file (by default "settings.json" in the persistent-data folder)
// by Save, at the end of every frame in which something changed, and when the engine shuts down. A
// missing or unreadable file gives an empty store and a console line. Reading a key as another kind than
// it holds gives the default. Thread-safe.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);

    void SetInt(const std::string& key, int32_t value);
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetString(const std::string& key, std::string value);
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file now (through a temporary file, so a crash never leaves half a file). Raises the
    // IO error on failure.
    void Save();
    // Saves when something changed since the last save; failures are logged. Returns whether it wrote.
    bool SaveIfChanged();

    const std::filesystem::path& FilePath() const { return file_; }

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Load();
    void Set(const std::string& key, Value value);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace platform
