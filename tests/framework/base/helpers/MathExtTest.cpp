/*
 * Exercises checked arithmetic selected by a numeric operator code, across integer widths and
 * floating point. The codes seen here are 0 add, 1 subtract, 2 multiply, 3 divide, 4 remainder, 5
 * exclusive or and 6 and. A failed calculation must leave the variable alone and write one error
 * line, which the fixture collects from the log channel. Tests drain those lines as they go,
 * because an undrained one would be counted against a later check.
 */
#include "framework/base/helpers/MathExt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "platform/engine/Console.h"

namespace {

using Net::Event::NDebug;

// The three texts share a prefix followed by the exception's type name and message, and are
// compared in full.
constexpr const char* kOverflow =
    "算术溢出:System.OverflowException: Arithmetic operation resulted in an overflow.";
constexpr const char* kDivideByZero = "算术溢出:System.DivideByZeroException: Attempted to divide by zero.";
constexpr const char* kNoSuchOperator = "算术溢出:System.Exception: 没有这个操作数";

// Listens on the log facade's error channel, whose lines read "[time][Error] message".
class MathExtTest : public ::testing::Test {
protected:
    // The handler calls back into this fixture object, and gtest builds a new one for each test,
    // so it must be detached in TearDown before the object goes away.
    void SetUp() override { NDebug::LogErrorHandle.Add(handler); }
    void TearDown() override { NDebug::LogErrorHandle.Remove(handler); }

    // The message of the one error line written since the last call, or "" when none was.
    std::string TakeLog() {
        // Swapping empties the collected lines in the same step, so the next call sees just what
        // was logged afterwards.
        std::vector<std::string> taken;
        taken.swap(lines);
        if (taken.empty()) return "";
        // An ASSERT macro returns without a value and would not compile in a function returning a
        // string, hence EXPECT and the explicit fallback below.
        EXPECT_EQ(taken.size(), 1u);
        const std::string marker = "[Error] ";
        const size_t at = taken[0].find(marker);
        EXPECT_NE(at, std::string::npos) << taken[0];
        // For "[t][Error] abc" the marker is found at 3 and is 8 long, so the text from 11 on is
        // "abc". Without the marker the whole line is returned, since adding to npos would wrap to
        // a small offset.
        return at == std::string::npos ? taken[0] : taken[0].substr(at + marker.size());
    }
    // Discards the lines without counting them, for places where several failures were logged in a
    // row.
    void ClearLog() { lines.clear(); }

    std::vector<std::string> lines;
    Net::Event::Delegate<const std::string&> handler{
        this, [this](const std::string& line) { lines.push_back(line); }};
    platform::ScopedConsoleCapture console;  // the facade also writes to the console before start-up
};

TEST_F(MathExtTest, NarrowTypesFailOutsideTheirRangeAndKeepTheirValue) {
    struct Case {
        int kind;  // 0 uint8, 1 int8, 2 int16, 3 uint16
        int32_t self, value;
        uint8_t oper;
        bool ok;
        int32_t expected;  // the variable afterwards
        const char* log;
    };
    // On failing rows the expected value equals the starting one. Remainders take the sign of the
    // left operand, so -7 and 2 give -1. Dividing -128 by -1 gives 128, which does not fit, while
    // the remainder of the same pair is 0 and succeeds.
    const Case cases[] = {
        {0, 200, 100, 0, false, 200, kOverflow},         // 300 above 255
        {0, 10, 20, 1, false, 10, kOverflow},            // -10 below 0
        {0, 200, 55, 0, true, 255, ""},                  //
        {0, 7, 2, 4, true, 1, ""},                       //
        {0, 5, -1, 5, false, 5, kOverflow},              // 5 ^ -1 = -6
        {0, 5, 0, 3, false, 5, kDivideByZero},           //
        {0, 5, 1, 7, false, 5, kNoSuchOperator},         //
        {0, 200, 0x7FFFFFFF, 0, false, 200, kOverflow},  // the 32-bit sum itself overflows
        {1, -100, -100, 0, false, -100, kOverflow},      // -200 below -128
        {1, -128, -1, 3, false, -128, kOverflow},        // 128 above 127
        {1, -128, -1, 4, true, 0, ""},                   //
        {1, -7, 2, 4, true, -1, ""},                     //
        {2, 32767, 1, 0, false, 32767, kOverflow},       //
        {2, -400, 100, 2, false, -400, kOverflow},       // -40000
        {2, 0x0F0F, 0x00FF, 6, true, 0x000F, ""},        //
        {3, 65535, 1, 0, false, 65535, kOverflow},       //
        {3, 1000, 60, 2, true, 60000, ""},               //
    };
    for (const auto& c : cases) {
        bool ok = false;
        int32_t after = 0;
        // Calc takes its variable by reference, so each width needs a variable of exactly that
        // type. The result is widened to 32 bits afterwards so one comparison serves all kinds.
        switch (c.kind) {
            case 0: {
                uint8_t v = static_cast<uint8_t>(c.self);
                ok = MathExt::Calc(v, c.value, c.oper);
                after = v;
                break;
            }
            case 1: {
                int8_t v = static_cast<int8_t>(c.self);
                ok = MathExt::Calc(v, c.value, c.oper);
                after = v;
                break;
            }
            case 2: {
                int16_t v = static_cast<int16_t>(c.self);
                ok = MathExt::Calc(v, c.value, c.oper);
                after = v;
                break;
            }
            default: {
                uint16_t v = static_cast<uint16_t>(c.self);
                ok = MathExt::Calc(v, c.value, c.oper);
                after = v;
                break;
            }
        }
        // Names the row in a failure message. The operator code is cast to int because a uint8_t
        // would be printed as a character.
        SCOPED_TRACE(testing::Message()
                     << c.kind << ": " << c.self << " op" << int(c.oper) << " " << c.value);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(after, c.expected);
        // Successful rows expect an empty string, so a stray error line also fails the test.
        EXPECT_EQ(TakeLog(), c.log);
    }
}

TEST_F(MathExtTest, Int32ByValueAndByReference) {
    // The by-value form has no success flag: on failure it returns the left operand, here 7, and
    // the log line is the sign that something went wrong.
    EXPECT_EQ(MathExt::Calc(7, 0, 3), 7);
    EXPECT_EQ(TakeLog(), kDivideByZero);
    EXPECT_EQ(MathExt::Calc(-7, 2, 4), -1);
    EXPECT_EQ(MathExt::Calc(5, 1, 9), 5);
    EXPECT_EQ(TakeLog(), kNoSuchOperator);
    const int32_t min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(MathExt::Calc(min, -1, 3), min);
    EXPECT_EQ(TakeLog(), kOverflow);
    // C++ leaves INT32_MIN % -1 undefined in 32 bits, yet the answer has to be 0 without an error.
    // The one line taken after the next call proves this one logged nothing.
    EXPECT_EQ(MathExt::Calc(min, -1, 4), 0);
    EXPECT_EQ(MathExt::Calc(0x7FFFFFFF, 1, 0), 0x7FFFFFFF);
    EXPECT_EQ(TakeLog(), kOverflow);
    EXPECT_EQ(MathExt::Calc(6, 3, 5), 5);
    EXPECT_EQ(TakeLog(), "");

    int32_t x = 10;
    // Writes the result back and also returns it; after the failing remainder by zero both are
    // still 50.
    EXPECT_EQ(MathExt::CalcRef(x, 5, 2), 50);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(MathExt::CalcRef(x, 0, 4), 50);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(TakeLog(), kDivideByZero);
}

TEST_F(MathExtTest, WideIntegersDetectCarriesBorrowsAndProducts) {
    uint32_t u = 0;
    EXPECT_FALSE(MathExt::Calc(u, 1u, uint8_t{1}));
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(TakeLog(), kOverflow);
    // The sum is exactly the largest 32-bit value, so it must pass; doubling it then needs 33 bits
    // and fails.
    u = 0xFFFF0000u;
    EXPECT_TRUE(MathExt::Calc(u, 0xFFFFu, uint8_t{0}));
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_FALSE(MathExt::Calc(u, 2u, uint8_t{2}));
    EXPECT_EQ(TakeLog(), kOverflow);

    int64_t l = std::numeric_limits<int64_t>::max();
    EXPECT_FALSE(MathExt::Calc(l, 1, 0));
    EXPECT_EQ(TakeLog(), kOverflow);
    l = std::numeric_limits<int64_t>::min();
    EXPECT_FALSE(MathExt::Calc(l, 1, 1));
    // The variable still holds the minimum after the failed subtraction, so this division
    // overflows as well. Two error lines are now waiting, which TakeLog would reject, so they are
    // cleared below.
    EXPECT_FALSE(MathExt::Calc(l, -1, 3));
    EXPECT_TRUE(MathExt::Calc(l, -1, 4));
    EXPECT_EQ(l, 0);
    ClearLog();
    l = 0x0F;
    EXPECT_TRUE(MathExt::Calc(l, -1, 6));  // -1 sign-extended: all 64 bits set
    EXPECT_EQ(l, 0x0F);
    l = 1;
    // 1 ^ -2 sets the lowest bit that -2 lacks, giving -1.
    EXPECT_TRUE(MathExt::Calc(l, -2, 5));
    EXPECT_EQ(l, -1);

    uint64_t ul = 1ull << 63;
    // 2^63 times 2 is 2^64, one past the range. The value survives this and the division by zero,
    // so the last division starts from 2^63.
    EXPECT_FALSE(MathExt::Calc(ul, uint64_t{2}, 2));
    EXPECT_EQ(ul, 1ull << 63);
    EXPECT_EQ(TakeLog(), kOverflow);
    EXPECT_FALSE(MathExt::Calc(ul, uint64_t{0}, 4));
    EXPECT_EQ(TakeLog(), kDivideByZero);
    EXPECT_TRUE(MathExt::Calc(ul, uint64_t{3}, 3));
    EXPECT_EQ(ul, (1ull << 63) / 3);
}

TEST_F(MathExtTest, FloatingPointIsUncheckedAndHasNoBitwiseCodes) {
    float f = 1;
    // Division by zero follows IEEE rules here: 1 / 0 is infinity and 0 / 0 is NaN, both reported
    // as success.
    EXPECT_TRUE(MathExt::Calc(f, 0.0f, uint8_t{3}));
    EXPECT_TRUE(std::isinf(f));
    f = 0;
    EXPECT_TRUE(MathExt::Calc(f, 0.0f, uint8_t{3}));
    EXPECT_TRUE(std::isnan(f));
    f = -7.5f;
    // The quotient -3.75 is cut to -3, leaving -7.5 + 6 = -1.5.
    EXPECT_TRUE(MathExt::Calc(f, 2.0f, uint8_t{4}));
    EXPECT_EQ(f, -1.5f);
    EXPECT_FALSE(MathExt::Calc(f, 2.0f, uint8_t{5}));
    EXPECT_EQ(f, -1.5f);
    // Exactly one line is expected, which also shows that the divisions by zero above logged
    // nothing.
    EXPECT_EQ(TakeLog(), kNoSuchOperator);

    double d = 5;
    EXPECT_TRUE(MathExt::Calc(d, 0.0, 4));
    EXPECT_TRUE(std::isnan(d));
    d = 0.1;
    EXPECT_TRUE(MathExt::Calc(d, 0.2, 0));
    EXPECT_EQ(d, 0.1 + 0.2);
    EXPECT_FALSE(MathExt::Calc(d, 1.0, 6));
    EXPECT_EQ(TakeLog(), kNoSuchOperator);
}

}  // namespace
