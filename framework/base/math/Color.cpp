/*
 * Implements the arithmetic, text forms, interpolation and HSV conversion of a float RGBA value
 * that may also carry a hexadecimal text. Two views of the value exist side by side: arithmetic,
 * equality and hashing read the raw channels, while the conversion to the engine's colour goes
 * through DisplayChannels and lets the text win. Results of arithmetic and interpolation are built
 * from channels alone, so the text is dropped. Channels are not confined to [0, 1] unless a
 * function clamps them.
 */
#include "framework/base/math/Color.h"

#include <fmt/format.h>

#include <charconv>

#include "framework/base/math/FloatHash.h"
#include "framework/base/math/Mathf.h"
#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

// Gives -1 for a character that is no hexadecimal digit, which the parser tests before combining
// two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Color::ToString() const {
    return ToString("F3");
}

std::string Color::ToString(std::string_view format) const {
    int digits = 2;
    if (format.empty() || (format[0] != 'F' && format[0] != 'f'))
        throw platform::FormatException("Format specifier was invalid.");
    if (format.size() > 1) {
        const auto [end, error] = std::from_chars(format.data() + 1, format.data() + format.size(), digits);
        // The whole rest of the format must be digits: "F3" gives 3, while "F3x" stops short of
        // the end and is rejected.
        if (error != std::errc() || end != format.data() + format.size() || digits > 99)
            throw platform::FormatException("Format specifier was invalid.");
    }
    return fmt::format("RGBA({0:.{4}f}, {1:.{4}f}, {2:.{4}f}, {3:.{4}f})", r, g, b, a, digits);
}

float Color::operator[](int32_t index) const {
    // Shares the switch and its range check with the mutable overload; the cast is only used to
    // read, so a const colour is not modified.
    return const_cast<Color&>(*this)[index];
}

float& Color::operator[](int32_t index) {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw platform::IndexOutOfRangeException("Invalid Color index!");
    }
}

float Color::maxColorComponent() const {
    return Mathf::Max(Mathf::Max(r, g), b);
}

bool Color::TryParseHtmlString(std::string_view text, Color& color) {
    // Only 7 or 9 characters pass, so after the "#" there are whole digit pairs and text[i + 1]
    // below stays in range.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, channel = 0; i < text.size(); i += 2, channel++) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one byte, scaled to [0, 1]: "80" is 8 * 16 + 0 = 128, giving about
        // 0.502. With six digits the fourth entry keeps its initial alpha of 1.
        channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // Assigned only once every pair has parsed, so a bad digit late in the text leaves the
    // caller's colour whole. The assignment also empties the target's `hex`.
    color = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

Color Color::DisplayChannels() const {
    Color shown(r, g, b, a);
    // The result can be ignored because a failed parse leaves `shown` holding the raw channels.
    if (!hex.empty()) TryParseHtmlString("#" + hex, shown);
    return shown;
}

Color::operator platform::Color() const {
    try {
        const Color shown = DisplayChannels();
        return {shown.r, shown.g, shown.b, shown.a};
    } catch (...) {
        // The text step must not cost the caller its colour: fall back to the channels.
        return {r, g, b, a};
    }
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Color::RGBToHSV(const Color& c, float& H, float& S, float& V) {
    const float max = Mathf::Max(Mathf::Max(c.r, c.g), c.b);
    const float min = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    const float delta = max - min;
    V = max;
    // Equal channels have no hue, and dividing by delta would be a division by zero, so greys
    // report hue and saturation 0.
    if (delta == 0.0f) {
        H = 0.0f;
        S = 0.0f;
        return;
    }
    S = max == 0.0f ? 0.0f : delta / max;
    float h;
    if (max == c.r)
        h = (c.g - c.b) / delta;
    else if (max == c.g)
        h = 2.0f + (c.b - c.r) / delta;
    else
        h = 4.0f + (c.r - c.g) / delta;
    h /= 6.0f;
    // Only the red branch can go negative. (1, 0, 0.5) gives -0.5, then -0.083 after the division,
    // and wraps to 0.917.
    if (h < 0.0f) h += 1.0f;
    H = h;
}

Color Color::HSVToRGB(float H, float S, float V, bool hdr) {
    // Starts as the grey of brightness V, which is already the answer when S is 0 and the hue has
    // no effect.
    Color result(V, V, V, 1.0f);
    if (S != 0.0f) {
        const float h6 = H * 6.0f;
        const int32_t sector = Mathf::FloorToInt(h6);
        const float f = h6 - static_cast<float>(sector);
        const float p = V * (1.0f - S);
        const float q = V * (1.0f - S * f);
        const float t = V * (1.0f - S * (1.0f - f));
        // The double remainder brings hues outside [0, 1) onto sectors 0-5, since % keeps the sign
        // of a negative operand. H = 1 gives sector 6 and wraps to 0; H = -0.25 gives -2 and wraps
        // to 4.
        switch (((sector % 6) + 6) % 6) {
            case 0:
                result = Color(V, t, p);
                break;
            // With H = 0.25 and S = V = 1, h6 is 1.5, so f = 0.5, p = 0 and q = 0.5: the result is
            // (0.5, 1, 0).
            case 1:
                result = Color(q, V, p);
                break;
            case 2:
                result = Color(p, V, t);
                break;
            case 3:
                result = Color(p, q, V);
                break;
            case 4:
                result = Color(t, p, V);
                break;
            default:
                result = Color(V, p, q);
                break;
        }
    }
    if (!hdr) {
        result.r = Mathf::Clamp01(result.r);
        result.g = Mathf::Clamp01(result.g);
        result.b = Mathf::Clamp01(result.b);
    }
    return result;
}

bool Color::Equals(const Color& other) const {
    return detail::FloatEquals(r, other.r) && detail::FloatEquals(g, other.g) &&
           detail::FloatEquals(b, other.b) && detail::FloatEquals(a, other.a);
}

// Built from the same four channels as Equals, and FloatHash folds what FloatEquals treats as
// equal, so equal colours hash alike. `hex` must stay out of both. The differing shifts make the
// hash depend on which channel holds a value.
int32_t Color::GetHashCode() const {
    return detail::FloatHash(r) ^ (detail::FloatHash(g) << 2) ^ (detail::FloatHash(b) >> 2) ^
           (detail::FloatHash(a) >> 1);
}

Color operator+(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color operator-(const Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Alpha is scaled too; RGBMultiplied is the form that leaves it alone.
Color operator*(const Color& a, float b) {
    return {a.r * b, a.g * b, a.b * b, a.a * b};
}
Color operator*(float b, const Color& a) {
    return a * b;
}
Color operator/(const Color& a, float b) {
    return {a.r / b, a.g / b, a.b / b, a.a / b};
}

// These overloads match both operand types exactly, so neither side needs the implicit conversion
// to the engine's colour, which would replace raw channels with those of a set `hex`.
Color operator+(const Color& a, const platform::Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color operator-(const Color& a, const platform::Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
Color operator*(const Color& a, const platform::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color operator/(const Color& a, const platform::Color& b) {
    return {a.r / b.r, a.g / b.g, a.b / b.b, a.a / b.a};
}
platform::Color operator+(const platform::Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
platform::Color operator-(const platform::Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
platform::Color operator*(const platform::Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
platform::Color operator/(const platform::Color& a, const Color& b) {
    return {a.r / b.r, a.g / b.g, a.b / b.b, a.a / b.a};
}

}  // namespace Net
