/*
 * Checks the colour type, which holds four float channels plus an optional hex text. The text,
 * when it parses, decides what DisplayChannels returns, while equality and the hash look at the
 * channels alone. The remaining tests cover formatting, channel arithmetic and the trip to HSV and
 * back, comparing exactly where the result needs no tolerance.
 */
#include "framework/base/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Exceptions.h"

namespace Net {
namespace {

TEST(ColorTest, NamedColoursCarryNoHex) {
    struct Case {
        Color color;
        float r, g, b, a;
    };
    const Case cases[] = {
        {Color::red(), 1, 0, 0, 1},
        {Color::green(), 0, 1, 0, 1},
        {Color::blue(), 0, 0, 1, 1},
        {Color::white(), 1, 1, 1, 1},
        {Color::black(), 0, 0, 0, 1},
        {Color::cyan(), 0, 1, 1, 1},
        {Color::magenta(), 1, 0, 1, 1},
        {Color::gray(), 0.5f, 0.5f, 0.5f, 1},
        {Color::grey(), 0.5f, 0.5f, 0.5f, 1},
        {Color::clear(), 0, 0, 0, 0},
        {Color::yellow(), 1, 235.0f / 255.0f, 4.0f / 255.0f, 1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.color == Color(c.r, c.g, c.b, c.a));
        // Equality does not see the hex text, so it needs a check of its own.
        EXPECT_TRUE(c.color.hex.empty());
    }
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
}

TEST(ColorTest, HexDecidesTheDisplayedChannels) {
    Color c(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_TRUE(c.DisplayChannels() == c);
    c.hex = "FF0000";
    EXPECT_TRUE(c.DisplayChannels() == Color::red());
    // Eight digits add alpha, and case does not matter: 80 is 128, so alpha becomes 128 / 255,
    // about 0.502.
    c.hex = "00ff0080";
    EXPECT_TRUE(c.DisplayChannels() == Color(0, 1, 0, 128.0f / 255.0f));
    // Text that does not parse keeps the channels instead of turning transparent black.
    for (const char* bad : {"FF00", "GG0000", "#FF0000", "FF0000 ", "red"}) {
        c.hex = bad;
        EXPECT_TRUE(c.DisplayChannels() == Color(0.2f, 0.4f, 0.6f, 0.8f)) << bad;
    }
    EXPECT_TRUE(c.DisplayChannels().hex.empty());
}

TEST(ColorTest, EqualityIgnoresHex) {
    Color a(1, 0, 0, 1), b(1, 0, 0, 1);
    b.hex = "00FF00";
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(b));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never equals itself under ==, but Equals accepts the pair, as looking up such a key
    // would need.
    EXPECT_TRUE(Color(nan, 0, 0, 1) != Color(nan, 0, 0, 1));
    EXPECT_TRUE(Color(nan, 0, 0, 1).Equals(Color(nan, 0, 0, 1)));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

TEST(ColorTest, TextForms) {
    EXPECT_EQ(Color::red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
    // 0.125 is exact in binary, so two places is a true tie, and it goes to the even digit: 0.12,
    // not 0.13.
    EXPECT_EQ(Color(0.25f, 0.5f, 0.125f, 1).ToString("F2"), "RGBA(0.25, 0.50, 0.12, 1.00)");
    EXPECT_EQ(Color(0.25f, 0.5f, 0.125f, 1).ToString("F"), "RGBA(0.25, 0.50, 0.12, 1.00)");
    EXPECT_THROW(Color().ToString("X"), platform::FormatException);
}

TEST(ColorTest, ArithmeticAndHsv) {
    // Results are not clamped, and alpha takes part like any other channel: 1 * 2 gives 2.
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) * 2.0f == Color(1, 1, 1, 2));
    EXPECT_TRUE(2.0f * Color(0.5f, 0.5f, 0.5f, 1) == Color(1, 1, 1, 2));
    EXPECT_TRUE(Color::red() + Color::blue() == Color(1, 0, 1, 2));
    EXPECT_TRUE(Color::white() - Color::red() == Color(0, 1, 1, 0));
    EXPECT_TRUE(Color::white() / 2.0f == Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2) == Color::white());
    // The sum is grouped as written because float addition depends on order and the test compares
    // exactly.
    EXPECT_EQ(Color::white().grayscale(), (0.299f + 0.587f) + 0.114f);
    EXPECT_EQ(Color(0.1f, 0.7f, 0.3f).maxColorComponent(), 0.7f);
    EXPECT_TRUE(Color::white().RGBMultiplied(0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(Color::white().AlphaMultiplied(0.5f) == Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(static_cast<Vector4>(Color::red()) == Vector4(1, 0, 0, 1));
    EXPECT_TRUE(Color(Vector4(0, 1, 0, 1)) == Color::green());

    float h, s, v;
    Color::RGBToHSV(Color::yellow(), h, s, v);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.g, Color::yellow().g, 1e-6f);
    EXPECT_NEAR(back.b, Color::yellow().b, 1e-6f);
    Color::RGBToHSV(Color::blue(), h, s, v);
    EXPECT_NEAR(h, 2.0f / 3.0f, 1e-6f);
    // The last argument lets brightness go above 1; with false, the value 2 is cut to 1.
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2, true) == Color(2, 2, 2, 1));
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2, false) == Color::white());
    EXPECT_THROW(Color()[4], platform::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Net
