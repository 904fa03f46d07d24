/*
 * Maps normalised, extensionless paths to shared asset records, looking in a per-kind cache first
 * and then on disk below the root. The load-all methods gather paths in sorted order and pass each
 * one through the matching single load, so both ways yield the same cached objects. In-memory
 * texts, typed objects and templates live in maps of their own, keyed by the same normalised
 * paths.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

// Indexed by the numeric value of Kind, so the rows must stay in the order Text, Sprite, Audio.
// Within a row the order is the priority: with both "a.json" and "a.txt" on disk, Locate picks the
// .json.
const std::vector<std::string>& Extensions(int kind) {
    static const std::array<std::vector<std::string>, 3> table = {
        std::vector<std::string>{".json", ".txt", ".bytes", ".csv", ".xml"},
        std::vector<std::string>{".png", ".jpg", ".jpeg"},
        std::vector<std::string>{".wav", ".ogg", ".mp3"},
    };
    return table[static_cast<size_t>(kind)];
}

std::string LastSegment(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

// Works on the text alone, without touching the disk. Only a whole segment equal to ".." is
// refused: "a/../b" fails while "a..b" passes. The empty path passes, which lets a load-all name
// the root folder.
bool Resources::IsSafePath(std::string_view path) {
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes size() so that an empty path, or the empty part after a final slash,
    // still gets one pass and then breaks.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Strips trailing slashes so that "Config" and "Config/" share one cache key. Callers normalise
// before checking the path, so a folder given as "/" becomes "" and means the root.
std::string Resources::Normalise(std::string_view path) {
    std::string result(path);
    while (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

std::vector<std::string> Resources::ObjectPaths(std::string_view rawFolder, std::type_index type) const {
    const std::string folder = Normalise(rawFolder);
    std::vector<std::string> paths;
    for (const auto& [path, stored] : objects_) {
        // The slash test keeps the match on a segment boundary: folder "Config" takes in
        // "Config/a" but neither "Configs/a" nor an object stored at "Config" itself.
        const bool inside =
            folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                               path[folder.size()] == '/');
        // The exact type match is what makes the cast from void in LoadAllObjects valid.
        if (inside && stored.type == type) paths.push_back(path);
    }
    return paths;
}

std::filesystem::path Resources::Locate(std::string_view path, Kind kind) const {
    std::error_code error;
    for (const auto& extension : Extensions(static_cast<int>(kind))) {
        // The extension is appended, not replaced, so a dotted name such as "v1.2" finds
        // "v1.2.json".
        std::filesystem::path file = root_ / (std::string(path) + extension);
        // The error_code overload reports a file system failure as "not a file" instead of
        // throwing.
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, Kind kind) const {
    // The set sorts the paths, as directory iteration has no fixed order, and merges files that
    // differ only in extension: "a.json" and "a.txt" give one entry "a".
    std::set<std::string> paths;
    const std::filesystem::path base = folder.empty() ? root_ : root_ / std::string(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(base, error)) return {};
    const auto& extensions = Extensions(static_cast<int>(kind));
    // An error while advancing ends the walk, and the paths found so far are still returned.
    for (auto it = std::filesystem::recursive_directory_iterator(base, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string extension = it->path().extension().string();
        // The comparison is case-sensitive, so "a.JSON" is not listed.
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        std::filesystem::path relative = std::filesystem::relative(it->path(), root_, error);
        // Drops only the last extension, the reverse of what Locate appends: "v1.2.json" becomes
        // "v1.2".
        relative.replace_extension();
        // The generic form uses "/" on every platform, matching the cache keys.
        paths.insert(relative.generic_string());
    }
    return {paths.begin(), paths.end()};
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view rawPath) {
    const std::string path = Normalise(rawPath);
    if (!IsSafePath(path)) {
        Console::LogError(fmt::format("Refused resource path '{}': it leaves the resource folder.", path));
        return nullptr;
    }
    // Looking here before the disk is what lets AddText shadow a file. Misses are not cached, so a
    // file that appears later can still be found.
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    const std::filesystem::path file = Locate(path, Kind::Text);
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Tests the file stream, not `text`: inserting an empty file's buffer sets the fail bit on
    // `text` only, so an empty file loads as an empty asset.
    if (!in) {
        Console::LogError(fmt::format("Could not read the resource file {}.", file.string()));
        return nullptr;
    }
    auto asset = std::make_shared<const TextAsset>(TextAsset{LastSegment(path), path, text.str()});
    texts_[path] = asset;
    return asset;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view rawPath) {
    const std::string path = Normalise(rawPath);
    if (!IsSafePath(path)) {
        Console::LogError(fmt::format("Refused resource path '{}': it leaves the resource folder.", path));
        return nullptr;
    }
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    // Only the file's existence matters here; the record holds a name and a path, and no picture
    // data is read.
    if (Locate(path, Kind::Sprite).empty()) return nullptr;
    auto asset = std::make_shared<const Sprite>(Sprite{LastSegment(path), path});
    sprites_[path] = asset;
    return asset;
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view rawPath) {
    const std::string path = Normalise(rawPath);
    if (!IsSafePath(path)) {
        Console::LogError(fmt::format("Refused resource path '{}': it leaves the resource folder.", path));
        return nullptr;
    }
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    if (Locate(path, Kind::Audio).empty()) return nullptr;
    auto asset = std::make_shared<const AudioClip>(AudioClip{LastSegment(path), path});
    clips_[path] = asset;
    return asset;
}

// Merges the files on disk with the texts already in the cache, so those added by AddText are
// listed too. A path present in both appears once, and LoadText then returns the cached one.
std::vector<std::shared_ptr<const TextAsset>> Resources::LoadAllText(std::string_view rawFolder) {
    const std::string folder = Normalise(rawFolder);
    if (!IsSafePath(folder)) {
        Console::LogError(
            fmt::format("Refused resource folder '{}': it leaves the resource folder.", folder));
        return {};
    }
    std::set<std::string> paths;
    for (const auto& path : ListFolder(folder, Kind::Text)) paths.insert(path);
    // The trailing slash keeps "Configs/x" out of folder "Config"; the empty prefix matches every
    // text.
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    for (const auto& [path, asset] : texts_) {
        if (path.starts_with(prefix)) paths.insert(path);
    }
    std::vector<std::shared_ptr<const TextAsset>> result;
    for (const auto& path : paths) {
        if (auto asset = LoadText(path)) result.push_back(std::move(asset));
    }
    return result;
}

// Each kind checks the folder for itself, so a refused folder gives an empty result and three
// console errors.
std::vector<LoadedAsset> Resources::LoadAll(std::string_view folder) {
    std::vector<LoadedAsset> result;
    auto append = [&result](const auto& assets) {
        for (const auto& asset : assets) {
            using Asset = typename std::decay_t<decltype(asset)>::element_type;
            // Asset is a const type here, but typeid ignores top-level const, so the stored type
            // equals typeid(TextAsset) and the like.
            result.push_back({asset, typeid(Asset)});
        }
    };
    append(LoadAllText(folder));
    append(LoadAllSprites(folder));
    append(LoadAllAudioClips(folder));
    return result;
}

// Asset is deduced from the `load` member pointer. Unlike LoadAllText this lists the disk alone,
// since sprites and clips enter their caches only through files.
template <class Asset>
std::vector<std::shared_ptr<const Asset>> Resources::LoadAllOf(
    std::string_view rawFolder, Kind kind,
    std::shared_ptr<const Asset> (Resources::*load)(std::string_view)) {
    const std::string folder = Normalise(rawFolder);
    if (!IsSafePath(folder)) {
        Console::LogError(
            fmt::format("Refused resource folder '{}': it leaves the resource folder.", folder));
        return {};
    }
    std::vector<std::shared_ptr<const Asset>> result;
    for (const auto& path : ListFolder(folder, kind)) {
        if (auto asset = (this->*load)(path)) result.push_back(std::move(asset));
    }
    return result;
}

std::vector<std::shared_ptr<const Sprite>> Resources::LoadAllSprites(std::string_view folder) {
    return LoadAllOf(folder, Kind::Sprite, &Resources::LoadSprite);
}

std::vector<std::shared_ptr<const AudioClip>> Resources::LoadAllAudioClips(std::string_view folder) {
    return LoadAllOf(folder, Kind::Audio, &Resources::LoadAudioClip);
}

void Resources::AddText(std::string_view rawPath, std::string text) {
    const std::string path = Normalise(rawPath);
    if (!IsSafePath(path)) throw ArgumentException("The resource path leaves the resource folder.", "path");
    // Replaces any cached text of that path; holders of the earlier record keep it unchanged.
    texts_[path] = std::make_shared<const TextAsset>(TextAsset{LastSegment(path), path, std::move(text)});
}

void Resources::RegisterTemplate(std::string_view path, TemplateBuilder builder) {
    if (!builder) throw ArgumentNullException("builder");
    // Registering a path again replaces its builder. No folder check is made, as templates are
    // never looked up on disk.
    templates_[Normalise(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) const {
    return FindTemplate(path) != nullptr;
}

// The pointer refers into the map node, so later registrations of other paths leave it valid,
// while one for the same path changes the builder it points to.
const Resources::TemplateBuilder* Resources::FindTemplate(std::string_view path) const {
    auto it = templates_.find(Normalise(path));
    return it == templates_.end() ? nullptr : &it->second;
}

}  // namespace platform
