// Text-to-value helpers of NetConvertBase.

#include <string>
#include <vector>

#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/NetConvertBase.h"
#include "platform/engine/EngineMath.h"
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/TypeInfo.h"
#include "platform/runtime/Utf16.h"

namespace Net::Serialize {

using platform::Boxed;

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text, which must outlive it; a text of blanks alone gives an
// empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Empty pieces are kept, so n commas give n + 1 parts and an empty text gives one empty part. The
// callers' size checks rely on this: "1,,2" counts as three parts.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(','); at != std::string_view::npos; at = text.find(',', start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// Every occurrence of `what` removed, as the platform's Replace(what, "").
std::string Remove(std::string text, std::string_view what) {
    // The search resumes at the cut, so a repeated label goes too: "x:x:1" becomes "1". `what`
    // must not be empty, or the loop would never end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// The part still has the blank that followed its comma, so the parser is given " 2.0" for a second
// component.
float F(const std::string& part) {
    return platform::ParseFloat(part);
}

uint8_t B(const std::string& part) {
    return platform::ParseInteger<uint8_t>(part);
}

char16_t ParseChar(std::string_view value) {
    std::u16string units = platform::Utf8ToUtf16(value);
    // Counts UTF-16 units, not bytes: "é" is two bytes but one unit and passes, while a character
    // beyond U+FFFF takes two units and raises, as does an empty text.
    if (units.size() != 1) throw platform::FormatException("String must be exactly one character long.");
    return units[0];
}

}  // namespace

Boxed NetConvertBase::StringToValue(const platform::TypeInfo* type, std::string_view value) {
    if (type == nullptr) return nullptr;
    return StringToValue(type->FullName(), value);
}

// The C++ type each branch returns decides what the box holds, so every name is paired with the
// parser of its own width.
Boxed NetConvertBase::StringToValue(std::string_view type, std::string_view value) {
    if (type == "System.Boolean") return platform::ParseBool(value);
    if (type == "System.Char") return ParseChar(value);
    if (type == "System.SByte") return platform::ParseInteger<int8_t>(value);
    if (type == "System.Byte") return platform::ParseInteger<uint8_t>(value);
    if (type == "System.Int16") return platform::ParseInteger<int16_t>(value);
    if (type == "System.UInt16") return platform::ParseInteger<uint16_t>(value);
    if (type == "System.Int32") return platform::ParseInteger<int32_t>(value);
    if (type == "System.UInt32") return platform::ParseInteger<uint32_t>(value);
    if (type == "System.Int64") return platform::ParseInteger<int64_t>(value);
    if (type == "System.UInt64") return platform::ParseInteger<uint64_t>(value);
    if (type == "System.Single") return platform::ParseFloat(value);
    if (type == "System.Double") return platform::ParseDouble(value);
    if (type == "System.String") return std::string(value);
    if (type == "Engine.Vector2" || type == "Engine.Vector3" || type == "Engine.Vector4" ||
        type == "Engine.Quaternion" || type == "Engine.Rect" || type == "Engine.Color" ||
        type == "Engine.Color32") {
        return To_Vector234_Rect_Quaternion_Color(type, value);
    }
    // An unlisted name, such as "Engine.Vector2Int", gives null and not an error.
    return nullptr;
}

Boxed NetConvertBase::To_Vector234_Rect_Quaternion_Color(std::string_view type, std::string_view value) {
    // Runs before any engine value is boxed below, so the engine types are registered by then.
    RegisterFrameworkTypes();
    std::string_view text = Trim(value);
    while (!text.empty() && text.front() == '(') text.remove_prefix(1);
    while (!text.empty() && text.back() == ')') text.remove_suffix(1);
    // "(1.0, 2.0)" arrives here as "1.0, 2.0". "RGBA(1.000, ...)" has lost only its closing
    // bracket, because it does not begin with one; the colour branches remove the rest.
    std::vector<std::string> p = Split(text);
    if (type == "Engine.Vector2") {
        // The count is checked before parsing, so a wrong number of parts gives null even when a
        // part is not a number.
        if (p.size() != 2) return nullptr;
        return platform::Vector2{F(p[0]), F(p[1])};
    }
    if (type == "Engine.Vector3") {
        if (p.size() != 3) return nullptr;
        return platform::Vector3{F(p[0]), F(p[1]), F(p[2])};
    }
    // All the types left have four parts, so one check serves them all.
    if (p.size() != 4) return nullptr;
    if (type == "Engine.Vector4") return platform::Vector4{F(p[0]), F(p[1]), F(p[2]), F(p[3])};
    if (type == "Engine.Quaternion") return platform::Quaternion{F(p[0]), F(p[1]), F(p[2]), F(p[3])};
    if (type == "Engine.Rect") {
        // Each label is cut from its own part, " y:2.00" becoming " 2.00"; a part without a label
        // passes unchanged, so plain "1, 2, 3, 4" is read as well.
        return platform::Rect{F(Remove(p[0], "x:")), F(Remove(p[1], "y:")), F(Remove(p[2], "width:")),
                              F(Remove(p[3], "height:"))};
    }
    if (type == "Engine.Color") return platform::Color{F(Remove(p[0], "RGBA(")), F(p[1]), F(p[2]), F(p[3])};
    // Channels are parsed as whole bytes here, not as the fractions of Engine.Color, so a value
    // above 255 raises.
    if (type == "Engine.Color32")
        return platform::Color32{B(Remove(p[0], "RGBA(")), B(p[1]), B(p[2]), B(p[3])};
    return nullptr;
}

}  // namespace Net::Serialize
