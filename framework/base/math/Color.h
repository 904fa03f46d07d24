#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/base/math/Vector4.h"
#include "platform/engine/EngineMath.h"

namespace Net {

// Single-precision RGBA colour of the framework, with an optional hexadecimal text (no leading "#")
// that, when set, decides the colour shown instead of the channels. The game's constant tables build
// colours with the three-channel constructor and the named colours. Plain value.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    std::string hex;  // empty when not set

    Color() = default;
    Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    Color(float r, float g, float b) : r(r), g(g), b(b), a(1.0f) {}
    explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit operator Vector4() const { return {r, g, b, a}; }
    // From the engine's colour: its channels, no `hex`.
    Color(const platform::Color& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}  // NOLINT: implicit
    // To the engine's colour: DisplayChannels(), so a set `hex` decides what is shown.
    operator platform::Color() const;  // NOLINT: implicit

    // Named colours; each carries empty `hex` text.
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
    static Color cyan() { return {0, 1, 1, 1}; }
    static Color magenta() { return {1, 0, 1, 1}; }
    static Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    // "RGBA(1.000, 0.000, 0.000, 1.000)": each channel with three decimals.
    std::string ToString() const;
    // The same with the channels in a fixed-point format "F<digits>" (or "F" for two digits);
    // another format throws FormatException.
    std::string ToString(std::string_view format) const;

    // 0 = r ... 3 = a; other indexes throw IndexOutOfRangeException.
    float operator[](int32_t index) const;
    float& operator[](int32_t index);

    float grayscale() const { return (0.299f * r + 0.587f * g) + 0.114f * b; }
    float maxColorComponent() const;
    Color RGBMultiplied(float multiplier) const {
        return {r * multiplier, g * multiplier, b * multiplier, a};
    }
    Color RGBMultiplied(const Color& multiplier) const {
        return {r * multiplier.r, g * multiplier.g, b * multiplier.b, a};
    }
    Color AlphaMultiplied(float multiplier) const { return {r, g, b, a * multiplier}; }

    // The channels the colour shows as, which the conversion to the engine's colour hands over: those
    // of "#" + `hex` when `hex` is set and parses as 6 or 8 hexadecimal digits, else (r, g, b, a). A
    // `hex` that does not parse keeps the channels rather than turning transparent black.
    Color DisplayChannels() const;
    // The colour-text parser: "#RRGGBB" or "#RRGGBBAA" (alpha 1 when absent), case-insensitive.
    // Leaves `color` untouched and returns false for anything else.
    static bool TryParseHtmlString(std::string_view text, Color& color);

    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // Hue, saturation and value, each in [0, 1].
    static void RGBToHSV(const Color& rgbColor, float& H, float& S, float& V);
    static Color HSVToRGB(float H, float S, float V) { return HSVToRGB(H, S, V, true); }
    // Without high dynamic range the channels are clamped to [0, 1].
    static Color HSVToRGB(float H, float S, float V, bool hdr);

    // Channels under the platform's float equality (NaN equals NaN); `hex` is not compared.
    bool Equals(const Color& other) const;
    int32_t GetHashCode() const;
};

Color operator+(const Color& a, const Color& b);
Color operator-(const Color& a, const Color& b);
Color operator*(const Color& a, const Color& b);
Color operator*(const Color& a, float b);
Color operator*(float b, const Color& a);
Color operator/(const Color& a, float b);
// Exact per channel (IEEE); `hex` is not compared. != is its negation.
inline bool operator==(const Color& lhs, const Color& rhs) {
    return lhs.r == rhs.r && lhs.g == rhs.g && lhs.b == rhs.b && lhs.a == rhs.a;
}
inline bool operator!=(const Color& lhs, const Color& rhs) {
    return !(lhs == rhs);
}

// Mixed arithmetic with the engine's colour, channel by channel on the raw channels (`hex` is not
// consulted); the result has the left operand's type, a framework result with empty `hex`.
Color operator+(const Color& a, const platform::Color& b);
Color operator-(const Color& a, const platform::Color& b);
Color operator*(const Color& a, const platform::Color& b);
Color operator/(const Color& a, const platform::Color& b);
platform::Color operator+(const platform::Color& a, const Color& b);
platform::Color operator-(const platform::Color& a, const Color& b);
platform::Color operator*(const platform::Color& a, const Color& b);
platform::Color operator/(const platform::Color& a, const Color& b);

// Engine colour against framework colour, either order: exact per raw channel (IEEE), `hex` ignored.
inline bool operator==(const platform::Color& lhs, const Color& rhs) {
    return lhs.r == rhs.r && lhs.g == rhs.g && lhs.b == rhs.b && lhs.a == rhs.a;
}
inline bool operator!=(const platform::Color& lhs, const Color& rhs) {
    return !(lhs == rhs);
}
inline bool operator==(const Color& lhs, const platform::Color& rhs) {
    return rhs == lhs;
}
inline bool operator!=(const Color& lhs, const platform::Color& rhs) {
    return !(rhs == lhs);
}

}  // namespace Net
