/*
 * Parses text into a bool, character or floating-point number and supplies a default when parsing
 * fails, so callers get no error signal.
 */
#include "framework/base/helpers/ObjectConverter.h"

#include "platform/runtime/NumberParse.h"
#include "platform/runtime/Utf16.h"

bool ObjectConverter::TextAsBool(std::string_view text) {
    bool value = false;
    if (platform::TryParseBool(text, value)) return value;
    // Text that is not a bool still counts as true, for example "2", while "0" gives false.
    return text != "0";
}

char16_t ObjectConverter::TextAsChar(std::string_view text) {
    char16_t value = 0;
    if (platform::TryParseChar(text, value)) return value;
    return 0;
}

float ObjectConverter::TextAsFloat(std::string_view text) {
    float value = 0;
    if (!platform::TryParseFloat(text, value)) return 0;
    return value;
}

double ObjectConverter::TextAsDouble(std::string_view text) {
    double value = 0;
    if (!platform::TryParseDouble(text, value)) return 0;
    return value;
}
