#pragma once

#include <nlohmann/json.hpp>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Share {

// A JSON value read without a target type: what a parameter whose type name resolves to no registered
// type reads as. Registered as "Net.Share.JsonValue".
struct JsonValue {
    nlohmann::json value;
};

// Registers JsonValue with the runtime's type registry, once per process. Any thread.
void RegisterJsonValueType();

// The JSON form of boxed values, driven by their registered type: bool, the integer and floating-point
// types, text, enumerations (as their integer), arrays and lists (JSON arrays) and classes and structs
// (JSON objects of their public members). Null is JSON null. Stateless; any thread.
class JsonValueMapper {
public:
    JsonValueMapper() = delete;

    // A type without a JSON form (char, decimal, date-time, dictionaries ...) raises NotSupportedException.
    static nlohmann::json ToJson(const platform::Boxed& value);
    // A value of `type` read from `json`; a JSON value that does not fit the type (kind, range, a null for
    // a value type, nesting beyond kMaxDepth) raises SerializationException. Object keys that name no
    // public writable member are skipped.
    static platform::Boxed FromJson(const nlohmann::json& json, const platform::TypeInfo* type);

    // Nesting bound of FromJson and of the JSON text a message model reads: a self-referencing record type
    // would otherwise follow a peer's nesting, and copying a JSON value recurses.
    static constexpr int kMaxDepth = 64;
};

}  // namespace Net::Share
