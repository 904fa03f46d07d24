/*
 * Reads the JSON texts stored in record columns into plain values. Every parser passes a reader to
 * ParseColumn, which handles empty text, parses the JSON and turns both kinds of failure into one
 * log line and an empty result. The readers check shapes themselves and throw ShapeError at the
 * first mismatch, so a text is taken whole or not at all. HasGemMarker stays outside this path and
 * searches the raw text.
 */
#include "game/data/records/JsonColumns.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Console.h"

namespace Ashgrove {

namespace {

using nlohmann::json;

// Raised inside the readers for a value of the wrong shape; turned into the log line.
struct ShapeError {
    // Not owned: the throw sites pass string literals, which outlive the exception.
    const char* what;
};

// The library stores non-negative integers as unsigned, so they are compared as uint64_t first;
// reading a huge one as int64_t could wrap it into range. 2147483647 passes and 2147483648 is
// refused, as is 1.0, which is a floating-point number in JSON terms.
int32_t ReadInt32(const json& value, const char* what) {
    if (!value.is_number_integer()) throw ShapeError{what};
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) throw ShapeError{what};
        return static_cast<int32_t>(number);
    }
    const auto number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        throw ShapeError{what};
    return static_cast<int32_t>(number);
}

// The result refers into the object and is valid as long as the parsed document is.
const json& Key(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw ShapeError{key};
    return *it;
}

// Parses `text` with `read`; an unparsable or misshapen text logs one line and gives T{}.
template <class T, class Read>
T ParseColumn(const Text& text, const char* column, Read&& read) {
    if (!text || text->empty()) return T{};
    try {
        // The parsed document is a temporary that ends with this statement, so a reader must
        // return its result by value and keep no reference into the JSON.
        return read(json::parse(*text));
    } catch (const json::exception& error) {
        platform::Console::LogError(fmt::format("{0}: the text is not JSON ({1})", column, error.what()));
    } catch (const ShapeError& error) {
        platform::Console::LogError(fmt::format("{0}: unexpected JSON shape at \"{1}\"", column, error.what));
    }
    return T{};
}

}  // namespace

std::vector<ProtoData::EquipAttrModel> ParseEquipAttributes(const Text& text) {
    return ParseColumn<std::vector<ProtoData::EquipAttrModel>>(
        text, "EquipData.equip_attribute", [](const json& root) {
            if (!root.is_array()) throw ShapeError{"[]"};
            std::vector<ProtoData::EquipAttrModel> affixes;
            affixes.reserve(root.size());
            for (const json& entry : root) {
                if (!entry.is_object()) throw ShapeError{"[]"};
                ProtoData::EquipAttrModel affix;
                // The number is range-checked as an int32_t but not matched against the known
                // kinds; AddPropByType ignores a kind it has no case for.
                affix.type = static_cast<AttributeType>(ReadInt32(Key(entry, "type"), "type"));
                affix.Num = ReadInt32(Key(entry, "Num"), "Num");
                affixes.push_back(affix);
            }
            return affixes;
        });
}

EquipAdditionModel ParseEquipHoles(const Text& text) {
    return ParseColumn<EquipAdditionModel>(text, "EquipData.holes", [](const json& root) {
        if (!root.is_object()) throw ShapeError{"{}"};
        const json& holes = Key(root, "Holes");
        const json& gemIds = Key(root, "GemIds");
        if (!holes.is_array()) throw ShapeError{"Holes"};
        // Equal lengths are part of the shape here, because AddWornItemStats indexes both lists
        // with one counter.
        if (!gemIds.is_array() || gemIds.size() != holes.size()) throw ShapeError{"GemIds"};
        EquipAdditionModel model;
        model.Holes.reserve(holes.size());
        model.GemIds.reserve(gemIds.size());
        for (const json& hole : holes) {
            if (!hole.is_boolean()) throw ShapeError{"Holes"};
            model.Holes.push_back(hole.get<bool>());
        }
        for (const json& gem : gemIds) model.GemIds.push_back(ReadInt32(gem, "GemIds"));
        return model;
    });
}

std::vector<int32_t> ParseEquipSockets(const Text& text) {
    return ParseColumn<std::vector<int32_t>>(text, "EquipData.holes", [](const json& root) {
        if (!root.is_object()) throw ShapeError{"{}"};
        const json& holes = Key(root, "Holes");
        const json& gemIds = Key(root, "GemIds");
        if (!holes.is_array()) throw ShapeError{"Holes"};
        if (!gemIds.is_array()) throw ShapeError{"GemIds"};
        // Holes supplies just the socket count here; its values are not read. Three holes with
        // GemIds [501] give {501, 0, 0}, and gem ids beyond the last hole are dropped.
        std::vector<int32_t> sockets(holes.size(), 0);
        const size_t listed = std::min(gemIds.size(), sockets.size());
        for (size_t i = 0; i < listed; ++i) sockets[i] = ReadInt32(gemIds[i], "GemIds");
        if (gemIds.size() < holes.size())
            platform::Console::LogWarning(
                fmt::format("EquipData.holes: {0} sockets but {1} gem ids; the others are empty",
                            holes.size(), gemIds.size()));
        return sockets;
    });
}

std::vector<int32_t> ParseSkillLevels(const Text& text) {
    return ParseColumn<std::vector<int32_t>>(text, "RoleData.skills", [](const json& root) {
        if (!root.is_array()) throw ShapeError{"[]"};
        std::vector<int32_t> levels;
        levels.reserve(root.size());
        // One bad entry discards the whole list, so a level can't move to another skill's slot.
        for (const json& level : root) levels.push_back(ReadInt32(level, "[]"));
        return levels;
    });
}

bool HasGemMarker(const Text& holes) {
    // The null test must come first, since the other two dereference the text. JSON spells its
    // booleans in lower case, so a filled hole appears as exactly this word.
    return holes && !holes->empty() && holes->find("true") != std::string::npos;
}

}  // namespace Ashgrove
