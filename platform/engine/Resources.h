#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/DataAssets.h"

namespace platform {

class SceneObject;

// One asset of a load-all: the shared record (a TextAsset, Sprite or AudioClip) and its kind.
struct LoadedAsset {
    std::shared_ptr<const void> object;
    std::type_index type = typeid(void);
};

// Resources by path below the resource folder (by default "assets"): paths are "/"-separated, relative
// to the folder and given without extension ("Config/tbprop" finds "Config/tbprop.json"). Text assets
// are files ending in .json, .txt, .bytes, .csv or .xml; sprites .png or .jpg; audio clips .wav, .ogg or
// .mp3. Loaded assets are cached, so the same path gives the same object. Object templates are builders
// registered under a path. A path that leaves the folder (".." or absolute) is refused with a console
// error. Main thread only.
class Resources {
public:
    using TemplateBuilder = std::function<void(SceneObject& root)>;

    explicit Resources(std::filesystem::path root);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // Null when there is no such asset.
    std::shared_ptr<const TextAsset> LoadText(std::string_view path);
    std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
    std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);
    // Every asset of the kind in the folder and its subfolders, ordered by path.
    std::vector<std::shared_ptr<const TextAsset>> LoadAllText(std::string_view folder);
    std::vector<std::shared_ptr<const Sprite>> LoadAllSprites(std::string_view folder);
    std::vector<std::shared_ptr<const AudioClip>> LoadAllAudioClips(std::string_view folder);
    // Every asset of every kind in the folder ("" for all), in the load order: the text assets, then
    // the sprites, then the audio clips, each kind ordered by path. Peers with the same resources get
    // the same order. Object templates are builders, not loaded objects, and are not listed.
    std::vector<LoadedAsset> LoadAll(std::string_view folder);

    // An in-memory text asset that shadows any file of the same path (tests, generated data).
    void AddText(std::string_view path, std::string text);

    // Typed data assets (JSON text assets of a registered kind), loaded once and shared.
    DataAssets& Data() { return data_; }

    // In-memory data assets of any type (entity data and other game records), by path: the game's data
    // loaders and tests add them. Unlike the assets above they are shared, not const, as the game keeps
    // computed parts in them. LoadAllObjects gives the objects of exactly type T in the folder and its
    // subfolders, ordered by path: the typed data assets of the folder's files (Data()) together with the
    // in-memory ones, an in-memory object shadowing a file of the same path; a path added again replaces
    // its asset.
    template <class T>
    void AddObject(std::string_view path, std::shared_ptr<T> object) {
        objects_[Normalise(path)] = {std::move(object), typeid(T)};
    }
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllObjects(std::string_view folder) {
        std::map<std::string, std::shared_ptr<T>> byPath;
        for (auto& [path, asset] : data_.LoadAllByPath<T>(folder)) byPath[path] = std::move(asset);
        for (const std::string& path : ObjectPaths(folder, typeid(T)))
            byPath[path] = std::static_pointer_cast<T>(objects_.at(path).object);
        std::vector<std::shared_ptr<T>> found;
        found.reserve(byPath.size());
        for (auto& [path, asset] : byPath) found.push_back(std::move(asset));
        return found;
    }

    // Object templates: the builder fills a new root object (named after the last path segment).
    void RegisterTemplate(std::string_view path, TemplateBuilder builder);
    bool HasTemplate(std::string_view path) const;
    // Null when none is registered.
    const TemplateBuilder* FindTemplate(std::string_view path) const;

private:
    enum class Kind { Text, Sprite, Audio };

    // The file of `path` with one of the kind's extensions, or empty.
    std::filesystem::path Locate(std::string_view path, Kind kind) const;
    std::vector<std::string> ListFolder(std::string_view folder, Kind kind) const;
    template <class Asset>
    std::vector<std::shared_ptr<const Asset>> LoadAllOf(
        std::string_view folder, Kind kind,
        std::shared_ptr<const Asset> (Resources::*load)(std::string_view));
    // Paths of the in-memory objects of `type` in the folder and below, ordered.
    std::vector<std::string> ObjectPaths(std::string_view folder, std::type_index type) const;
    static bool IsSafePath(std::string_view path);
    static std::string Normalise(std::string_view path);

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const TextAsset>> texts_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::map<std::string, TemplateBuilder> templates_;
    DataAssets data_{*this};

    struct StoredObject {
        std::shared_ptr<void> object;
        std::type_index type = typeid(void);
    };
    std::map<std::string, StoredObject> objects_;
};

}  // namespace platform
