#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Net::Helper {

// Objects stored as JSON files by name in the framework's persist folder, "ProjectSettings/tesslink/"
// below the persistent-data folder. A name is a plain file name: an empty name, one holding a path
// separator or "..", raises ArgumentException "name", so no name reaches outside the folder. T maps to
// and from JSON through nlohmann's to_json / from_json. Any thread (the folder is read through the main
// thread, see Config).
class PersistHelper {
public:
    PersistHelper() = delete;

    static constexpr const char* Folder = "ProjectSettings/tesslink/";

    // The folder, with its trailing separator.
    static std::string GetPath();
    static std::string GetFilePath(std::string_view name);
    static bool Exists(std::string_view name);

    // Writes `obj` as compact JSON text, replacing the file; creates the folder when missing.
    template <class T>
    static void Serialize(const T& obj, std::string_view name) {
        const std::string path = GetFilePath(name);
        CreateFolder();
        WriteText(path, nlohmann::json(obj).dump());
    }

    // A fresh T mapped from the file, or `defaultValue` when the file is missing or holds null; creates
    // the folder when missing. Malformed JSON raises the mapper's error.
    template <class T>
    static T Deserialize(std::string_view name, T defaultValue) {
        const std::string path = GetFilePath(name);
        CreateFolder();
        std::string text;
        if (!TryReadText(path, text)) return defaultValue;
        const nlohmann::json json = nlohmann::json::parse(text);
        if (json.is_null()) return defaultValue;
        return json.get<T>();
    }
    template <class T>
    static T Deserialize(std::string_view name) {
        return Deserialize<T>(name, T{});
    }

private:
    static void CheckName(std::string_view name);
    static void CreateFolder();
    static bool TryReadText(const std::string& path, std::string& text);
    static void WriteText(const std::string& path, const std::string& text);
};

}  // namespace Net::Helper
