/*
 * Turns JSON text assets into typed objects and remembers the outcome by path. LoadEntry reads the
 * text, and Parse picks the loader by the file's kind and runs it with the source it needs. Errors
 * travel as exceptions up to LoadEntry, which logs them and stores an empty entry instead.
 */
#include "platform/engine/DataAssets.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/Resources.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

std::shared_ptr<const Sprite> DataAssetSource::SpriteAt(const std::string& path,
                                                        std::string_view field) const {
    auto sprite = resources.LoadSprite(path);
    if (!sprite) Refuse(field, fmt::format("no sprite at '{0}'", path));
    return sprite;
}

void DataAssetSource::Refuse(std::string_view node, std::string_view what) const {
    throw InvalidDataException(fmt::format("{0}: {1}: {2}", text.path, node, what));
}

std::shared_ptr<void> DataAssets::Parse(const TextAsset& text, std::type_index& type) {
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // is no object and so is refused by the kind check below.
    const nlohmann::json document = nlohmann::json::parse(text.text, nullptr, false);
    const nlohmann::json* kind = nullptr;
    if (document.is_object()) {
        auto found = document.find("kind");
        if (found != document.end()) kind = &*found;
    }
    if (kind == nullptr || !kind->is_string()) {
        throw InvalidDataException(
            fmt::format("{0}: kind: the file is no JSON object naming its kind", text.path));
    }
    auto registered = kinds_.find(kind->get_ref<const std::string&>());
    if (registered == kinds_.end()) {
        throw InvalidDataException(
            fmt::format("{0}: kind: unknown kind '{1}'", text.path, kind->get_ref<const std::string&>()));
    }
    const DataAssetSource source{text, document, resources_};
    std::shared_ptr<void> object = registered->second.load(source);
    if (!object) throw InvalidDataException(fmt::format("{0}: the loader made nothing", text.path));
    // Set only after the loader has succeeded. Load compares this type before its static cast of
    // the untyped pointer, so it must match the object made.
    type = registered->second.type;
    return object;
}

const DataAssets::Entry& DataAssets::LoadEntry(std::string_view path) {
    if (auto cached = entries_.find(path); cached != entries_.end()) return cached->second;
    static const Entry none;
    auto text = resources_.LoadText(path);
    // A missing text is not cached, so a later call looks for it again, unlike a refused file.
    if (!text) return none;
    Entry entry;
    try {
        entry.object = Parse(*text, entry.type);
    } catch (const std::exception& error) {
        // Refused for good: the file is logged once and reads as no asset.
        Console::LogError(fmt::format("Data asset refused: {0}", error.what()));
        // The empty entry has type void and is cached too, so later loads return null without
        // parsing or logging again.
        entry = Entry{};
    }
    // Map nodes stay in place, so the returned reference survives later insertions.
    return entries_.emplace(std::string(path), std::move(entry)).first->second;
}

// Gives paths only; each file is parsed when Load asks for it.
std::vector<std::string> DataAssets::ListTexts(std::string_view folder) {
    std::vector<std::string> paths;
    for (const auto& text : resources_.LoadAllText(folder)) paths.push_back(text->path);
    return paths;
}

}  // namespace platform
