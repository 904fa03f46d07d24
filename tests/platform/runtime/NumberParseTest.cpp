/*
 * Checks the parsers for integers, booleans and floating-point numbers. The TryParse functions
 * report failure by their result, and for numbers also set the output to zero; the Parse functions
 * throw, with a format error for malformed text and an overflow error for well-formed text out of
 * range. Floats go through the double parser and are then narrowed. Results must not depend on the
 * process locale.
 */
#include "platform/runtime/NumberParse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

TEST(NumberParseTest, IntegersAcceptSignAndSurroundingWhiteSpaceOnly) {
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"1024", true, 1024},
        {" \t+42\r\n", true, 42},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483647", true, std::numeric_limits<int32_t>::max()},
        {"007", true, 7},
        {"2147483648", false, 0},   // overflow
        {"-2147483649", false, 0},  // overflow
        {"99999999999999999999999", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"1.0", false, 0},
        {"1,000", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // The start value -99 is no expected result, so the second check proves that a failed
        // parse overwrites the output with 0 instead of leaving it alone.
        int32_t value = -99;
        EXPECT_EQ(TryParseInteger(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(NumberParseTest, ParseRaisesFormatOrOverflowByTheKindOfFailure) {
    EXPECT_EQ(ParseInteger<int32_t>(" 5 "), 5);
    EXPECT_THROW(ParseInteger<int32_t>("12a"), FormatException);
    EXPECT_THROW(ParseInteger<int32_t>(""), FormatException);
    EXPECT_THROW(ParseInteger<int32_t>("2147483648"), OverflowException);
    EXPECT_THROW(ParseInteger<uint8_t>("256"), OverflowException);
    // "-1" is a well-formed integer, so an unsigned type reports overflow, not a format error.
    // "-0" has the value 0 and is accepted.
    EXPECT_THROW(ParseInteger<uint32_t>("-1"), OverflowException);
    EXPECT_EQ(ParseInteger<uint32_t>("-0"), 0u);
    EXPECT_EQ(ParseInteger<int8_t>("-128"), -128);
    EXPECT_EQ(ParseInteger<uint64_t>("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    EXPECT_THROW(ParseInteger<uint64_t>("18446744073709551616"), OverflowException);
    // The magnitude 2^63 exceeds the int64_t maximum by one, so a parser cannot build the positive
    // value first and negate it afterwards.
    EXPECT_EQ(ParseInteger<int64_t>("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    try {
        ParseInteger<int32_t>("4000000000");
        // Reached only if the parse above did not throw; without it a missing exception would let
        // the test pass.
        FAIL();
    } catch (const OverflowException& e) {
        EXPECT_EQ(e.Message(), "Value was either too large or too small for an Int32.");
    }
}

TEST(NumberParseTest, BoolWordsInAnyCase) {
    bool value = false;
    // The value alternates between true and false through the accepted words, so each check shows
    // that the output was really written.
    EXPECT_TRUE(TryParseBool("True", value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(TryParseBool("  fALSE ", value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(TryParseBool("TRUE", value));
    EXPECT_TRUE(value);
    // Numbers are not booleans here. Only the result is checked for these failures, not what
    // happens to the output.
    EXPECT_FALSE(TryParseBool("1", value));
    EXPECT_FALSE(TryParseBool("0", value));
    EXPECT_FALSE(TryParseBool("yes", value));
    EXPECT_FALSE(TryParseBool("", value));
    EXPECT_THROW(ParseBool("abc"), FormatException);
}

TEST(NumberParseTest, FloatingPointTexts) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},    {" -0.25 ", true, -0.25}, {"+3", true, 3.0},       {".5", true, 0.5},
        {"5.", true, 5.0},     {"1e3", true, 1000.0},    {"1.5E-2", true, 0.015}, {"1,234.5", true, 1234.5},
        {"1e-400", true, 0.0},  // too small: zero
        {"1e400", false, 0.0},  // too large: overflow
        {"", false, 0.0},      {".", false, 0.0},        {"1e", false, 0.0},      {"1.2.3", false, 0.0},
        {",5", false, 0.0},    {"0x1p3", false, 0.0},    {"inf", false, 0.0},     {"nan", false, 0.0},
    };
    for (const auto& c : cases) {
        // As with integers, -99 reveals whether a failure sets the output to 0.
        double value = -99;
        EXPECT_EQ(TryParseDouble(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    double value = 0;
    // The special words are accepted in this spelling; "nan" and "inf" are refused by the table
    // above. NaN is unequal to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(TryParseDouble("NaN", value));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(TryParseDouble("-Infinity", value));
    EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
    EXPECT_THROW(ParseDouble("1e400"), OverflowException);
    EXPECT_THROW(ParseDouble("abc"), FormatException);
}

TEST(NumberParseTest, FloatIsParsedAsDoubleThenNarrowed) {
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(ParseFloat("-1.25"), -1.25f);
    EXPECT_THROW(ParseFloat("1e39"), OverflowException);  // a finite double, too large for a float
    float value = 1;
    // Failure in the narrowing step must also clear the output, which starts at 1. A written
    // infinity is no overflow and passes.
    EXPECT_FALSE(TryParseFloat("1e39", value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(TryParseFloat("Infinity", value));
    EXPECT_TRUE(std::isinf(value));
}

TEST(NumberParseTest, ParsingIgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change what "1.5" means.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string returned by setlocale may be overwritten by the next setlocale call, so it is
    // copied before the locale changes.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE locale installed";
    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    // The locale belongs to the whole process; left in place, the decimal comma would affect tests
    // that run later.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace platform
