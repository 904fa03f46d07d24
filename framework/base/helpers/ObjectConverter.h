#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Utf16.h"

// Lenient conversions of any value through its text form: every As operation takes the value's text
// (as ToString gives it) and parses it invariantly, giving zero (false, character 0, empty) instead of
// an error when the text does not parse or does not fit. A null pointer has no text form and raises the
// null-reference error. Stateless; any thread.
class ObjectConverter {
public:
    ObjectConverter() = delete;

    // The text form: texts as they are, numbers and bools in the invariant form ("True", "1.5"), a
    // character as itself, a value with a ToString() member by it, a pointer by its target.
    template <class T>
    static std::string TextOf(const T& self) {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            if constexpr (std::is_pointer_v<V>) {
                if (self == nullptr) ThrowNull();
            }
            return std::string(std::string_view(self));
        } else if constexpr (std::same_as<V, char16_t>) {
            return platform::Utf16ToUtf8(self);
        } else if constexpr (std::same_as<V, bool> || std::is_arithmetic_v<V>) {
            return platform::ToText(self);
        } else if constexpr (std::is_pointer_v<V> || requires {
                                 self.get();
                                 *self;
                             }) {
            if (self == nullptr) ThrowNull();
            return TextOf(*self);
        } else {
            return self.ToString();
        }
    }

    template <class T>
    static std::string AsString(const T& self) {
        return TextOf(self);
    }
    // true or false in any letter case; any other text is true unless it is exactly "0".
    template <class T>
    static bool AsBool(const T& self) {
        return TextAsBool(TextOf(self));
    }
    // The single character of a one-character text, else character 0.
    template <class T>
    static char16_t AsChar(const T& self) {
        return TextAsChar(TextOf(self));
    }
    template <class T>
    static uint8_t AsByte(const T& self) {
        return TextAsInteger<uint8_t>(TextOf(self));
    }
    template <class T>
    static int8_t AsSbyte(const T& self) {
        return TextAsInteger<int8_t>(TextOf(self));
    }
    template <class T>
    static int16_t AsShort(const T& self) {
        return TextAsInteger<int16_t>(TextOf(self));
    }
    template <class T>
    static uint16_t AsUshort(const T& self) {
        return TextAsInteger<uint16_t>(TextOf(self));
    }
    template <class T>
    static int32_t AsInt(const T& self) {
        return TextAsInteger<int32_t>(TextOf(self));
    }
    template <class T>
    static uint32_t AsUint(const T& self) {
        return TextAsInteger<uint32_t>(TextOf(self));
    }
    template <class T>
    static int64_t AsLong(const T& self) {
        return TextAsInteger<int64_t>(TextOf(self));
    }
    template <class T>
    static uint64_t AsUlong(const T& self) {
        return TextAsInteger<uint64_t>(TextOf(self));
    }
    template <class T>
    static float AsFloat(const T& self) {
        return TextAsFloat(TextOf(self));
    }
    template <class T>
    static double AsDouble(const T& self) {
        return TextAsDouble(TextOf(self));
    }

    static bool TextAsBool(std::string_view text);
    static char16_t TextAsChar(std::string_view text);
    static float TextAsFloat(std::string_view text);
    static double TextAsDouble(std::string_view text);
    template <std::integral I>
    static I TextAsInteger(std::string_view text);

private:
    [[noreturn]] static void ThrowNull() {
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    }
};

template <std::integral I>
I ObjectConverter::TextAsInteger(std::string_view text) {
    I value{};
    if (!platform::TryParseInteger<I>(text, value)) return I{};
    return value;
}
