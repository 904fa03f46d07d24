/*
 * Converts call arguments between boxed values and the message form, one type name and one JSON
 * text per argument. The constructor writes that form and GetPars reads it back, with Parse
 * turning each text into JSON under a nesting limit. Both directions keep nulls in place, so an
 * argument's position survives the round trip.
 */
#include "framework/client/model/MessageModel.h"

#include <string>

#include <nlohmann/json.hpp>

#include "framework/base/helpers/AssemblyHelper.h"
#include "framework/client/model/JsonValueMapper.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

namespace {

// Deeper nesting is refused while parsing: copying, comparing and printing a JSON value recurse.
nlohmann::json Parse(const std::string& text) {
    // Throwing from the parser's callback stops the parse at the first element that is too deep,
    // before the rest of the tree is built. The exception passes the catch below, which takes the
    // JSON library's own errors.
    const auto bounded = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > JsonValueMapper::kMaxDepth) {
            throw platform::SerializationException("JSON nesting deeper than " +
                                                   std::to_string(JsonValueMapper::kMaxDepth));
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text, bounded);
    } catch (const nlohmann::json::exception& error) {
        throw platform::FormatException(std::string("malformed JSON parameter: ") + error.what());
    }
}

}  // namespace

MessageModel::MessageModel(uint8_t cmd, std::string func,
                           const std::optional<std::vector<platform::Boxed>>& pars) {
    this->cmd = cmd;
    this->func = std::move(func);
    // No list stays nullopt, distinct from an empty list, which becomes an empty vector.
    if (!pars) return;
    std::vector<std::optional<Parameter>> entries;
    entries.reserve(pars->size());
    for (const platform::Boxed& value : *pars) {
        if (value.IsNull()) {
            entries.emplace_back();
        } else {
            // A boxed Int32 of 5 becomes the pair "System.Int32" and "5".
            entries.emplace_back(Parameter(value.Type()->FullName(), JsonValueMapper::ToJson(value).dump()));
        }
    }
    this->pars = std::move(entries);
}

std::optional<std::vector<platform::Boxed>> MessageModelBase::GetPars() const {
    if (!pars) return std::nullopt;
    // Must come before the loop, whose fallback boxes a JsonValue.
    RegisterJsonValueType();
    std::vector<platform::Boxed> values;
    values.reserve(pars->size());
    for (const std::optional<Parameter>& entry : *pars) {
        if (!entry) {
            values.emplace_back();
            continue;
        }
        nlohmann::json json = Parse(entry->jsonStr);
        const platform::TypeInfo* type = Helper::AssemblyHelper::GetType(entry->typeName);
        // The json is moved from only in the branch where FromJson does not read it.
        values.push_back(type != nullptr ? JsonValueMapper::FromJson(json, type)
                                         : platform::Boxed::From(JsonValue{std::move(json)}));
    }
    return values;
}

}  // namespace Net::Share
