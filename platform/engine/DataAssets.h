#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Assets.h"

namespace platform {

class Resources;

// What a data-asset loader reads: the file, its parsed JSON object and the resources, through which it
// resolves the sprite paths the file names.
struct DataAssetSource {
    const TextAsset& text;
    const nlohmann::json& document;
    Resources& resources;

    // The sprite at `path`; the invalid-data error naming the file and `field` when there is none.
    std::shared_ptr<const Sprite> SpriteAt(const std::string& path, std::string_view field) const;
    // The invalid-data error of this file: "<path>: <node>: <what>".
    [[noreturn]] void Refuse(std::string_view node, std::string_view what) const;
};

// Typed data assets: JSON text assets whose top-level object names its kind ("kind": "SkillGraph"), each
// kind made into its C++ object by the loader registered for it. An asset is loaded once per path and
// shared (the same path gives the same object); a file a loader refuses is logged once, with the file
// and the reason, and reads as no asset from then on. A folder lists its assets in path order, so in
// file-name order within one folder. Main thread only.
class DataAssets {
public:
    explicit DataAssets(Resources& resources) : resources_(resources) {}
    DataAssets(const DataAssets&) = delete;
    DataAssets& operator=(const DataAssets&) = delete;

    // Registers the loader of `kind`, which makes objects of T; a later registration replaces it.
    // The loader raises an error (the invalid-data error through DataAssetSource::Refuse) for a file it
    // refuses.
    template <class T>
    void RegisterKind(std::string kind, std::function<std::shared_ptr<T>(const DataAssetSource&)> load) {
        Kind made{typeid(T), [load = std::move(load)](const DataAssetSource& source) {
                      return std::shared_ptr<void>(load(source));
                  }};
        kinds_.insert_or_assign(std::move(kind), std::move(made));
    }
    bool HasKind(std::string_view kind) const { return kinds_.find(std::string(kind)) != kinds_.end(); }

    // The asset at `path` when it is of a kind that makes T; null when there is none, it was refused or
    // it is of another type.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        const Entry& entry = LoadEntry(path);
        return entry.type == typeid(T) ? std::static_pointer_cast<T>(entry.object) : nullptr;
    }

    // Every asset of the folder and its subfolders whose kind makes T, in path order; refused files are
    // left out (and logged).
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> result;
        for (auto& [path, asset] : LoadAllByPath<T>(folder)) result.push_back(std::move(asset));
        return result;
    }
    // The same, each with its path.
    template <class T>
    std::vector<std::pair<std::string, std::shared_ptr<T>>> LoadAllByPath(std::string_view folder) {
        std::vector<std::pair<std::string, std::shared_ptr<T>>> result;
        for (const std::string& path : ListTexts(folder)) {
            if (auto asset = Load<T>(path)) result.emplace_back(path, std::move(asset));
        }
        return result;
    }

    // Makes one asset from `text` without caching it: the loader's result, or the error it raised (an
    // unknown kind and text that is no JSON object are invalid-data errors). Fuzz targets and tools use it.
    std::shared_ptr<void> Parse(const TextAsset& text, std::type_index& type);

private:
    struct Kind {
        std::type_index type;
        std::function<std::shared_ptr<void>(const DataAssetSource&)> load;
    };
    struct Entry {
        std::type_index type = typeid(void);
        std::shared_ptr<void> object;
    };

    const Entry& LoadEntry(std::string_view path);
    std::vector<std::string> ListTexts(std::string_view folder);

    Resources& resources_;
    std::map<std::string, Kind, std::less<>> kinds_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
