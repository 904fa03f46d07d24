#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/EnumText.h"

namespace cfg {

// Builds a row's debugging text "{ Field:value,Field:value,}": integers in decimal, booleans as
// "True"/"False", enumerations by member name, texts unchanged, lists "[a,b]", maps "{k:v,k:v,}".
class ColumnPrinter {
public:
    void operator()(const char* key, const char* field, int32_t value);
    void operator()(const char* key, const char* field, int64_t value);
    void operator()(const char* key, const char* field, bool value);
    void operator()(const char* key, const char* field, const std::string& value);
    void operator()(const char* key, const char* field, const IntList& value);
    void operator()(const char* key, const char* field, const StringList& value);
    void operator()(const char* key, const char* field, const IntMap& value);

    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char*, const char* field, E value) { Append(field, EnumToString(value)); }

    // The finished text; the printer is spent afterwards.
    std::string Finish();

private:
    void Append(const char* field, const std::string& value);

    std::string text_ = "{ ";
};

}  // namespace cfg
