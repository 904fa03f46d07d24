/*
 * Keeps typed settings in a map and mirrors them in a JSON file. The constructor loads the file
 * once; after that the methods that touch the map hold the mutex. Set and the deletes mark the
 * store dirty when they change something, and Save clears the mark once the new file is in place.
 * In the file each key holds an object with one member named after the kind, such as {"volume":
 * {"float": 0.5}}, so that loading restores the same kind.
 */
#include "platform/engine/SettingsStore.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

// Takes no lock, since it runs only from the constructor, before another thread can have the
// store. Loaded values leave the store unmarked, so loading alone causes no save.
void SettingsStore::Load() {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    if (!std::filesystem::exists(file_, error)) {
        Console::Log(fmt::format("No settings file at {}; starting with default settings.", file_.string()));
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns off parse exceptions; bad text gives a discarded value, tested
    // below. An empty file ends up there too.
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || document.is_discarded() || !document.is_object()) {
        Console::LogWarning(fmt::format("The settings file {} is unreadable; starting with default settings.",
                                        file_.string()));
        return;
    }
    size_t skipped = 0;
    for (const auto& [key, entry] : document.items()) {
        // One bad entry costs only itself. The range is tested before narrowing: {"int":
        // 3000000000} exceeds INT32_MAX, matches no other kind and is skipped.
        if (!entry.is_object() || entry.size() != 1) {
            ++skipped;
        } else if (entry.contains(kInt) && entry[kInt].is_number_integer() &&
                   entry[kInt].get<int64_t>() >= INT32_MIN && entry[kInt].get<int64_t>() <= INT32_MAX) {
            values_[key] = static_cast<int32_t>(entry[kInt].get<int64_t>());
        } else if (entry.contains(kFloat) && entry[kFloat].is_number()) {
            // Takes whole numbers too, so {"float": 2} loads as 2.0.
            values_[key] = entry[kFloat].get<float>();
        } else if (entry.contains(kString) && entry[kString].is_string()) {
            values_[key] = entry[kString].get<std::string>();
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        Console::LogWarning(fmt::format(
            "The settings file {} held {} unreadable entries; they were left out.", file_.string(), skipped));
    }
}

void SettingsStore::Set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // The variant comparison covers the kind as well as the value: setting the same int again
    // changes nothing, while replacing int 1 by float 1.0 marks the store dirty.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

void SettingsStore::SetInt(const std::string& key, int32_t value) {
    Set(key, value);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void SettingsStore::SetString(const std::string& key, std::string value) {
    Set(key, std::move(value));
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another kind; no conversion is tried, so a stored float
    // 2.0 reads here as the default.
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

// Returns a copy, because a reference into the map could be changed by another thread once the
// lock is released.
std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key) > 0) dirty_ = true;
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    // Tested before the clear, so emptying an already empty store causes no save.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

// Holds the lock through the file work, so no change can slip in between the written text and the
// cleared dirty mark. Any throw leaves the mark set.
void SettingsStore::Save() {
    std::lock_guard lock(mutex_);
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            document[key] = {{kInt, *i}};
        } else if (const auto* f = std::get_if<float>(&value)) {
            document[key] = {{kFloat, *f}};
        } else {
            document[key] = {{kString, std::get<std::string>(value)}};
        }
    }
    // Strings that are not valid UTF-8 are written with replacement characters rather than failing.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::error_code error;
    // The error is not examined here: if the folder is really absent, the write below fails and
    // throws.
    std::filesystem::create_directories(file_.parent_path(), error);
    // Placed beside the target so that the rename stays within one file system.
    const std::filesystem::path temporary = file_.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffered text, so a late write error shows in the test below, before
        // the old file is replaced.
        out.close();
        if (!out) throw IOException(fmt::format("Could not write the settings file {}.", temporary.string()));
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        throw IOException(
            fmt::format("Could not replace the settings file {}: {}", file_.string(), error.message()));
    }
    dirty_ = false;
}

bool SettingsStore::SaveIfChanged() {
    {
        // This lock must end before Save, which locks the same non-recursive mutex. After a
        // failure the dirty mark stays, so the next call tries again.
        std::lock_guard lock(mutex_);
        if (!dirty_) return false;
    }
    try {
        Save();
        return true;
    } catch (const std::exception& error) {
        Console::LogError(fmt::format("Saving the settings failed: {}", FullTextOf(error)));
        return false;
    }
}

}  // namespace platform
