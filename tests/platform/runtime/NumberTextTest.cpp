/*
 * Checks how numbers and booleans become text, and how doubles are rounded. ToText gives the
 * general form, and FormatNumber takes a standard format letter with optional digits or a custom
 * pattern. Formatting starts from decimal digits, 15 for a double and 7 for a float unless the
 * format asks for more, and rounds those half away from zero. Round works on the binary value
 * instead and sends ties to even by default, so the two can differ for the same number.
 */
#include "platform/runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct DoubleCase {
    double value;
    const char* text;
};

TEST(NumberTextTest, BoolTexts) {
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
}

TEST(NumberTextTest, DoubleGeneralFormHasAtMost15SignificantDigits) {
    // The text turns scientific when the exponent reaches 15 or falls below -4: 1e14 is written
    // out but 1e15 is not, and 0.0001 stays plain while 1e-5 becomes 1E-05. The exponent has at
    // least two digits. A sixteenth digit is rounded away, as in 1.23456789012346E+15.
    const DoubleCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},  // the runtime drops the sign of a zero
        {1.5, "1.5"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},  // 0.30000000000000004 cut to 15 digits
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100.0, "100"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-05"},
        {1.5e-10, "1.5E-10"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

TEST(NumberTextTest, FloatGeneralFormHasAtMost7SignificantDigits) {
    // The same rules with 7 digits: 1234567 still fits, 1e7 turns scientific, and the eight digits
    // of 16777216 are rounded to 1.677722E+07. Converting the float to double and using the
    // 15-digit form would show binary noise, such as 0.100000001 for 0.1f.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.1f, "0.1"},  // not 0.100000001
        {1.1f, "1.1"},
        {1.0f / 3, "0.3333333"},
        {3.14159265f, "3.141593"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {16777216.0f, "1.677722E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.text;
}

// Row type shared by the standard and the custom format tables: the value, the format and the
// expected text.
struct FormatCase {
    double value;
    const char* format;
    const char* text;
};

// Fixed, grouped and other standard formats round half away from zero on the 15 significant digits.
TEST(NumberTextTest, StandardFormatsOfDoubles) {
    // Rounding can carry into a new group, as 999.95 with N1 gives 1,000.0. F and N default to two
    // decimals and E to six. E writes a three-digit exponent, G at least two digits. P multiplies
    // by 100 before it rounds. R tries 15 digits first and uses 17 only if those do not read back
    // to the same double. NaN and infinities ignore the format.
    const FormatCase cases[] = {
        {2.5, "F0", "3"},
        {3.5, "F0", "4"},
        {-2.5, "F0", "-3"},
        {0.5, "f0", "1"},
        {0.125, "F2", "0.13"},
        {2.675, "F2", "2.68"},  // binary value 2.67499999..., but its 15 digits end in 5
        {1.005, "F2", "1.01"},
        {-0.001, "F2", "0.00"},  // rounds to zero: no minus sign
        {1234.5678, "F2", "1234.57"},
        {1.5, "F", "1.50"},
        {0.0, "F1", "0.0"},
        {1e20, "F2", "100000000000000000000.00"},
        {1234567.891, "N2", "1,234,567.89"},
        {1234567.0, "N0", "1,234,567"},
        {-1234.5, "N1", "-1,234.5"},
        {999.95, "N1", "1,000.0"},
        {1234.5678, "E", "1.234568E+003"},
        {1234.5678, "e2", "1.23e+003"},
        {0.0, "E", "0.000000E+000"},
        {1234.5678, "G3", "1.23E+03"},
        {0.000012345, "G", "1.2345E-05"},
        {1.5, "", "1.5"},
        {0.1234, "P", "12.34 %"},
        {0.5, "P0", "50 %"},
        {0.1, "R", "0.1"},
        {1.0 / 3, "R", "0.33333333333333331"},  // 15 digits do not read back: 17
        {kNaN, "F2", "NaN"},
        {-kInf, "N0", "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.format << " " << c.text;
}

TEST(NumberTextTest, CustomPatterns) {
    // A '0' always prints a digit, while '#' prints nothing for an unneeded zero, so "#,###" turns
    // 0 into empty text and 9.9999 with "0.##" gives "10". Sections split by ';' serve positive,
    // negative and zero values; the negative one supplies its own sign, so -5 with "0;(0)" gives
    // "(5)". A '%' multiplies by 100. Quotes and backslash make the next characters literal.
    const FormatCase cases[] = {
        {1.5, "0.##", "1.5"},
        {1.0, "0.##", "1"},
        {1.234, "0.##", "1.23"},
        {1.235, "0.##", "1.24"},
        {12345 / 10000.0, "0.##", "1.23"},
        {99999 / 10000.0, "0.##", "10"},
        {0.001, "0.##", "0"},
        {-0.001, "0.##", "0"},
        {2.25, "0.0", "2.3"},
        {0.0, "0.0", "0.0"},
        {7.0, "000", "007"},
        {1234567.0, "#,###;-#,###;0", "1,234,567"},
        {-1500.0, "#,###;-#,###;0", "-1,500"},
        {0.0, "#,###;-#,###;0", "0"},
        {999.0, "#,###;-#,###;0", "999"},
        {0.0, "#,###", ""},
        {-5.0, "0;(0)", "(5)"},
        {-0.4, "0;(0);zero", "zero"},  // rounds to zero in the negative section: zero section
        {0.1234, "0.00%", "12.34%"},
        {1234.5, "#,##0.00", "1,234.50"},
        {12.0, "#,##0", "12"},
        {5.0, "'x'0", "x5"},
        {5.0, "\\#0", "#5"},
        {1234567890.0, "0,,", "1235"},  // each trailing comma divides by 1000
        {12345.0, "0.0E+00", "1.2E+04"},
        {12345.0, "0E0", "1E4"},
        {0.5, "#", "1"},
        {kInf, "0.##", "Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.format << " " << c.text;
}

TEST(NumberTextTest, FloatFormatsWorkOnSevenDigits) {
    // 12.345 has one digit kept after the point, so the 4 that follows rounds down to 12.3.
    EXPECT_EQ(FormatNumber(12.345f, "N1"), "12.3");
    EXPECT_EQ(FormatNumber(12345 / 1000.0f, "N1"), "12.3");
    EXPECT_EQ(FormatNumber(1.45f, "F1"), "1.5");
    EXPECT_EQ(FormatNumber(1500 / 1000.0f, "F1"), "1.5");
    EXPECT_EQ(FormatNumber(1.0e-7f, "F2"), "0.00");
    EXPECT_EQ(FormatNumber(0.1f, "R"), "0.1");
    // A float has 24 significant bits, so the literal 16777217 is already 16777216 before
    // formatting. R prints all eight digits, as seven would not read back to the same value.
    EXPECT_EQ(FormatNumber(16777217.0f, "R"), "16777216");
    // An explicit precision of 9 overrides the 7-digit limit and shows the nearest binary value.
    EXPECT_EQ(FormatNumber(0.1f, "G9"), "0.100000001");
}

TEST(NumberTextTest, IntegerFormats) {
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-1500), "-1500");
    // The minimum has no positive counterpart in int64_t, so its digits cannot come from a plain
    // negation.
    EXPECT_EQ(ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToText(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(FormatNumber(7, "D2"), "07");
    // The precision of D counts digits only: -7 with D3 gets three digits and the minus sign on
    // top. Longer numbers are never cut.
    EXPECT_EQ(FormatNumber(-7, "D3"), "-007");
    EXPECT_EQ(FormatNumber(123, "D2"), "123");
    EXPECT_EQ(FormatNumber(uint8_t{171}, "X2"), "AB");
    EXPECT_EQ(FormatNumber(uint8_t{5}, "x2"), "05");
    // Hex shows the two's complement bits at the width of the argument's type: -1 gives 8 digits
    // as int, 2 as int8_t and 16 as int64_t. Widening first would print too many digits.
    EXPECT_EQ(FormatNumber(-1, "x"), "ffffffff");
    EXPECT_EQ(FormatNumber(int8_t{-1}, "X"), "FF");
    EXPECT_EQ(FormatNumber(int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatNumber(1234567, "N0"), "1,234,567");
    EXPECT_EQ(FormatNumber(1234, "F2"), "1234.00");
    EXPECT_EQ(FormatNumber(123456, "G5"), "1.2346E+05");
    // All 20 digits must survive, so integers cannot go through a double, which holds only about
    // 15 to 17.
    EXPECT_EQ(FormatNumber(std::numeric_limits<uint64_t>::max(), "N0"), "18,446,744,073,709,551,615");
    // The grouping pattern of currency amounts.
    EXPECT_EQ(FormatNumber(int64_t{1234567}, "#,###;-#,###;0"), "1,234,567");
    EXPECT_EQ(FormatNumber(-1500, "#,###;-#,###;0"), "-1,500");
    EXPECT_EQ(FormatNumber(0, "#,###;-#,###;0"), "0");
    EXPECT_EQ(FormatNumber(std::numeric_limits<int32_t>::min(), "#,###;-#,###;0"), "-2,147,483,648");
}

TEST(NumberTextTest, InvalidStandardFormatsRaiseFormatError) {
    // D and X belong to integers and R to floating-point types; a letter used with the wrong kind
    // of number is an error, not a custom pattern.
    EXPECT_THROW(FormatNumber(1.5, "D2"), FormatException);
    EXPECT_THROW(FormatNumber(1.5f, "X"), FormatException);
    EXPECT_THROW(FormatNumber(1.5, "Q"), FormatException);
    EXPECT_THROW(FormatNumber(5, "R"), FormatException);
    // A letter with three digits is not a standard format but a custom pattern: "F", "1", then two
    // digit places.
    EXPECT_EQ(FormatNumber(5, "F100"), "F105");
}

TEST(NumberTextTest, RoundDefaultsToHalfEvenAndCanRoundAwayFromZero) {
    EXPECT_EQ(Round(2.5), 2.0);
    EXPECT_EQ(Round(3.5), 4.0);
    EXPECT_EQ(Round(-2.5), -2.0);
    EXPECT_EQ(Round(2.5, MidpointRounding::AwayFromZero), 3.0);
    EXPECT_EQ(Round(-2.5, MidpointRounding::AwayFromZero), -3.0);
    // 0.125 * 100 is exactly 12.5, a real tie: even gives 12, away from zero gives 13.
    EXPECT_EQ(Round(0.125, 2), 0.12);
    EXPECT_EQ(Round(0.125, 2, MidpointRounding::AwayFromZero), 0.13);
    // FormatNumber with F2 gives 1.01 for the same value, because it rounds the decimal digits
    // 1.005 and not the binary product.
    EXPECT_EQ(Round(1.005, 2), 1.0);  // 1.005 * 100 is 100.49999999999999
    EXPECT_EQ(Round(1.2345678, 0), 1.0);
    // Neighbouring doubles are 2 apart at this size, so there are no decimals to round. Scaling by
    // 100 and back could only disturb the value, which must come back unchanged.
    EXPECT_EQ(Round(1e16 + 2, 2), 1e16 + 2);
    EXPECT_TRUE(std::isnan(Round(kNaN, 2)));
    // The digit count is checked before rounding; 16 and -1 are both refused.
    EXPECT_THROW(Round(1.0, 16), ArgumentOutOfRangeException);
    EXPECT_THROW(Round(1.0, -1), ArgumentOutOfRangeException);
}

// Count texts: round to two decimals (ties to even), then the general form.
TEST(NumberTextTest, RoundThenGeneralFormGivesTheCountTexts) {
    // Rounding first leaves at most two decimals, and the general form then drops trailing zeros.
    auto text = [](double v) { return ToText(Round(v, 2)); };
    EXPECT_EQ(text(1536 / 1024.0), "1.5");
    // The product is 1023.9990234375, which rounds to 1024.
    EXPECT_EQ(text(1048575 * 0.0009765625), "1024");  // rounds up after the unit is chosen
    EXPECT_EQ(text(1234567 / 1000.0 / 1000.0), "1.23");
    EXPECT_EQ(text(999999 / 1000.0), "1000");
    EXPECT_EQ(text(1000.0), "1000");
    EXPECT_EQ(text(0.0), "0");
    EXPECT_EQ(FormatNumber(999.0, "f0"), "999");
    EXPECT_EQ(FormatNumber(-123456.0, "f0"), "-123456");
}

}  // namespace
}  // namespace platform
