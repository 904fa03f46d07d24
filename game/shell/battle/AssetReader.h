#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/data/config/EnumText.h"
#include "platform/engine/DataAssets.h"

namespace SrcFramework {

// Strict reads of one battle data asset's JSON: every field the battle uses is required, kinds are
// exact (a number is no text, an integer no float, whole numbers within 32 bits), enumerations are
// written by member name, and fields a node does not know are refused, so that a typo does not quietly
// fall back to a default. Every refusal is the invalid-data error naming the file and the node.
class AssetReader {
public:
    explicit AssetReader(const platform::DataAssetSource& source) : source_(source) {}

    const platform::DataAssetSource& Source() const { return source_; }
    [[noreturn]] void Refuse(std::string_view node, std::string_view what) const {
        source_.Refuse(node, what);
    }

    // `object` must be a JSON object holding only the `allowed` keys.
    void Expect(const nlohmann::json& object, std::string_view node,
                std::initializer_list<std::string_view> allowed) const;
    // The required member `key`, or null for an optional one that is absent.
    const nlohmann::json& Field(const nlohmann::json& object, std::string_view node,
                                std::string_view key) const;
    const nlohmann::json* Optional(const nlohmann::json& object, std::string_view key) const;

    int32_t Int(const nlohmann::json& value, std::string_view node, std::string_view key) const;
    float Float(const nlohmann::json& value, std::string_view node, std::string_view key) const;
    const std::string& Text(const nlohmann::json& value, std::string_view node, std::string_view key) const;

    // The member of E named by the text `value`.
    template <class E>
    E Enum(const nlohmann::json& value, std::string_view node, std::string_view key) const {
        const std::string& name = Text(value, node, key);
        for (const cfg::EnumMember& member : cfg::EnumTraits<E>::members) {
            if (name == member.name) return static_cast<E>(member.value);
        }
        Refuse(node, fmt::format("{0}: unknown value '{1}'", key, name));
    }

private:
    const platform::DataAssetSource& source_;
};

}  // namespace SrcFramework
