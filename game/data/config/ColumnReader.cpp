/*
 * Turns the JSON value of one column into its C++ type, or raises an error that names the column.
 * Each call looks its key up through Find, checks the JSON kind and only then stores the value.
 * Integers, whether alone, in lists or in map pairs, all pass through TryInteger, which holds the
 * range rule. ReadRowKey stands apart: it uses the same integer check but answers with an empty
 * result instead of raising.
 */
#include "game/data/config/ColumnReader.h"

#include <limits>

#include <fmt/format.h>

#include "game/data/config/ConfigErrors.h"

namespace cfg {
namespace {

const char* KindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a bool";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return "a number with a fraction or exponent";
        // Signed and unsigned integers both land here, so an integer that is merely out of range
        // is reported as "found a number".
        default:
            return "a number";
    }
}

std::string Expected(const char* what, const nlohmann::json& found) {
    return fmt::format("expected {0}, found {1}", what, KindName(found));
}

// An integer JSON number within [min, max]; false for any other value.
bool TryInteger(const nlohmann::json& value, int64_t min, int64_t max, int64_t& out) {
    // The library's is_number_integer is also true for unsigned values, so this test must come
    // first: 9223372036854775808 read as int64_t would turn negative and could pass the range
    // check. The lower bound needs no test here, since the callers' minimums are negative.
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(max)) return false;
        out = static_cast<int64_t>(v);
        return true;
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        if (v < min || v > max) return false;
        out = v;
        return true;
    }
    return false;
}

// The where prefix locates the value inside a list or map and is empty for a plain column, as in
// "element 3: expected a 32-bit integer, found a string".
int32_t ToInt32(const nlohmann::json& value, const char* key, const std::string& where) {
    int64_t v = 0;
    if (!TryInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) {
        throw ConfigFormatException(key, where + Expected("a 32-bit integer", value));
    }
    return static_cast<int32_t>(v);
}

const nlohmann::json& RequireArray(const nlohmann::json& value, const char* key) {
    if (!value.is_array()) throw ConfigFormatException(key, Expected("an array", value));
    return value;
}

}  // namespace

// Only a reference to the row is kept, so the JSON object must outlive the reader.
ColumnReader::ColumnReader(const nlohmann::json& row) : row_(row) {
    if (!row.is_object()) throw ConfigFormatException({}, Expected("a row object", row));
}

const nlohmann::json& ColumnReader::Find(const char* key) const {
    auto it = row_.find(key);
    // An absent key is an error of its own; a key present with null gets past here and fails the
    // kind check of the caller.
    if (it == row_.end()) throw ConfigFormatException(key, "missing");
    return *it;
}

void ColumnReader::operator()(const char* key, const char*, int32_t& out) const {
    out = ToInt32(Find(key), key, {});
}

void ColumnReader::operator()(const char* key, const char*, int64_t& out) const {
    const nlohmann::json& value = Find(key);
    if (!TryInteger(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out)) {
        throw ConfigFormatException(key, Expected("a 64-bit integer", value));
    }
}

void ColumnReader::operator()(const char* key, const char*, bool& out) const {
    const nlohmann::json& value = Find(key);
    if (!value.is_boolean()) throw ConfigFormatException(key, Expected("true or false", value));
    out = value.get<bool>();
}

void ColumnReader::operator()(const char* key, const char*, std::string& out) const {
    const nlohmann::json& value = Find(key);
    if (!value.is_string()) throw ConfigFormatException(key, Expected("a string", value));
    out = value.get<std::string>();
}

void ColumnReader::operator()(const char* key, const char*, IntList& out) const {
    const nlohmann::json& array = RequireArray(Find(key), key);
    // Filled apart and moved into out at the end, so a bad element leaves the caller's list as it
    // was.
    IntList list;
    list.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        list.push_back(ToInt32(array[i], key, fmt::format("element {0}: ", i)));
    }
    out = std::move(list);
}

void ColumnReader::operator()(const char* key, const char*, StringList& out) const {
    const nlohmann::json& array = RequireArray(Find(key), key);
    StringList list;
    list.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        if (!array[i].is_string()) {
            throw ConfigFormatException(key,
                                        fmt::format("element {0}: {1}", i, Expected("a string", array[i])));
        }
        list.push_back(array[i].get<std::string>());
    }
    out = std::move(list);
}

void ColumnReader::operator()(const char* key, const char*, IntMap& out) const {
    const nlohmann::json& array = RequireArray(Find(key), key);
    IntMap map;
    for (size_t i = 0; i < array.size(); ++i) {
        const nlohmann::json& pair = array[i];
        // The size is checked before pair[0] and pair[1] are read, because indexing a const JSON
        // array past its end is undefined.
        if (!pair.is_array() || pair.size() != 2) {
            throw ConfigFormatException(key, fmt::format("pair {0}: expected [key, value]", i));
        }
        std::string where = fmt::format("pair {0}: ", i);
        int32_t k = ToInt32(pair[0], key, where);
        int32_t v = ToInt32(pair[1], key, where);
        // Both numbers are validated before the duplicate test, so [[1,5],[1,"x"]] reports the bad
        // value, while [[1,5],[1,6]] reports key 1 as given twice.
        if (map.ContainsKey(k)) throw ConfigDuplicateKeyException(key, k);
        map.Add(k, v);
    }
    out = std::move(map);
}

// Does not raise for a row that is no object, or for a key that is missing, mistyped or beyond 32
// bits, so a report about a broken row can still be made without its key.
std::optional<int64_t> ReadRowKey(const nlohmann::json& row, const char* keyColumn) {
    if (!row.is_object()) return std::nullopt;
    auto it = row.find(keyColumn);
    int64_t key = 0;
    if (it == row.end() ||
        !TryInteger(*it, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), key)) {
        return std::nullopt;
    }
    return key;
}

}  // namespace cfg
