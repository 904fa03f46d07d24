#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/data/config/ColumnKinds.h"

namespace cfg {

// Reads the columns of one row from its JSON object, one call per column in declaration order. Keys
// match exactly, case included; the JSON kind must be the column's (a number is no bool, a quoted
// number is a string, null is no string); keys that no column names are ignored. The first missing or
// mistyped column raises ConfigFormatException naming that column; a map key given twice raises
// ConfigDuplicateKeyException.
//
// A number for an int or long column must be an integer within the column's range: a fraction or an
// out-of-range value is a format error rather than a silently cut value.
class ColumnReader {
public:
    // Raises the format error when `row` is not a JSON object.
    explicit ColumnReader(const nlohmann::json& row);

    // The row visitors call (JSON key, field name, member).
    void operator()(const char* key, const char* field, int32_t& out) const;
    void operator()(const char* key, const char* field, int64_t& out) const;
    void operator()(const char* key, const char* field, bool& out) const;
    void operator()(const char* key, const char* field, std::string& out) const;
    void operator()(const char* key, const char* field, IntList& out) const;
    void operator()(const char* key, const char* field, StringList& out) const;
    void operator()(const char* key, const char* field, IntMap& out) const;

    // Enumerations take any 32-bit integer, also one that names no member.
    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* key, const char* field, E& out) const {
        int32_t value = 0;
        (*this)(key, field, value);
        out = static_cast<E>(value);
    }

private:
    const nlohmann::json& Find(const char* key) const;

    const nlohmann::json& row_;
};

// The integer value of the row's key column when it holds one, for error reports.
std::optional<int64_t> ReadRowKey(const nlohmann::json& row, const char* keyColumn);

}  // namespace cfg
