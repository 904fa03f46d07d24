/*
 * Checks and converts single JSON values for the battle loaders. Expect vets an object's keys,
 * Field and Optional find a member, and Int, Float and Text turn it into a C++ value. Refuse does
 * not return, so code after a failed check can rely on the check having passed.
 */
#include "game/shell/battle/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace SrcFramework {

void AssetReader::Expect(const nlohmann::json& object, std::string_view node,
                         std::initializer_list<std::string_view> allowed) const {
    if (!object.is_object()) Refuse(node, "not a JSON object");
    for (const auto& [key, value] : object.items()) {
        // Only the object's own keys are compared; a nested object needs an Expect call of its
        // own.
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Refuse(node, fmt::format("unknown field '{0}'", key));
        }
    }
}

const nlohmann::json& AssetReader::Field(const nlohmann::json& object, std::string_view node,
                                         std::string_view key) const {
    const nlohmann::json* value = Optional(object, key);
    // Only absence is refused here. A member written as null is present and gets returned, and the
    // typed read then refuses it.
    if (value == nullptr) Refuse(node, fmt::format("missing field '{0}'", key));
    return *value;
}

const nlohmann::json* AssetReader::Optional(const nlohmann::json& object, std::string_view key) const {
    if (!object.is_object()) return nullptr;
    auto found = object.find(std::string(key));
    // Points into `object`, so the result is usable only while that object lives and is not
    // changed.
    return found == object.end() ? nullptr : &*found;
}

int32_t AssetReader::Int(const nlohmann::json& value, std::string_view node, std::string_view key) const {
    // Unsigned has to be tested first, because is_number_integer is true for unsigned values as
    // well and reading a huge one as int64_t would wrap. 2147483647 passes here, 3000000000 falls
    // through to the range refusal, -5 takes the signed branch, and 3.0 is a floating value and is
    // refused as not whole.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return static_cast<int32_t>(value.get<uint64_t>());
        }
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
    } else {
        Refuse(node, fmt::format("{0}: not a whole number", key));
    }
    Refuse(node, fmt::format("{0}: out of the 32-bit range", key));
}

float AssetReader::Float(const nlohmann::json& value, std::string_view node, std::string_view key) const {
    // is_number accepts whole numbers too, so 3 reads as 3.0f.
    if (!value.is_number()) Refuse(node, fmt::format("{0}: not a number", key));
    const double number = value.get<double>();
    // Tested while still a double, because casting a value beyond float's range is undefined: 1e39
    // is refused, whereas 0.1 passes and is rounded to the nearest float.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        Refuse(node, fmt::format("{0}: out of the single-precision range", key));
    }
    return static_cast<float>(number);
}

const std::string& AssetReader::Text(const nlohmann::json& value, std::string_view node,
                                     std::string_view key) const {
    if (!value.is_string()) Refuse(node, fmt::format("{0}: not a text", key));
    return value.get_ref<const std::string&>();
}

}  // namespace SrcFramework
