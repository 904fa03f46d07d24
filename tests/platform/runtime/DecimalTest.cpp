/*
 * Checks the 96-bit decimal type from its stored words up to its visible behaviour. Values are
 * built from integers, doubles or raw words, then read back through the word accessors, text,
 * conversions and comparisons. The tests share no state. Together they fix two limits that the
 * conversions depend on: a magnitude below 2^96 and a scale from 0 to 28.
 */
#include "platform/runtime/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

TEST(DecimalTest, WordLayoutOfTheFourWords) {
    // The arguments are low, middle and high word, sign, then scale. The flags hold the sign in
    // bit 31 and the scale from bit 16 up: 0x80000000 + (2 << 16) = 0x80020000.
    Decimal d(123, 0, 0, true, 2);
    EXPECT_EQ(d.Lo(), 123u);
    EXPECT_EQ(d.Mid(), 0u);
    EXPECT_EQ(d.Hi(), 0u);
    EXPECT_EQ(d.Flags(), 0x80020000u);
    EXPECT_EQ(d.ToString(), "-1.23");

    // The magnitude is stored apart from the sign, so 0x123456789AB splits into low word
    // 0x456789AB and middle word 0x123.
    Decimal big(int64_t{-0x123456789AB});
    EXPECT_EQ(big.Lo(), 0x456789ABu);
    EXPECT_EQ(big.Mid(), 0x123u);
    EXPECT_EQ(big.Flags(), Decimal::SignMask);
    // The magnitude 2^31 does not fit an int32_t, so negating it in that type would overflow; the
    // word must still come out as 0x80000000.
    EXPECT_EQ(Decimal(INT32_MIN).Lo(), 0x80000000u);
    EXPECT_EQ(Decimal(UINT64_MAX).Mid(), 0xFFFFFFFFu);

    Decimal max = Decimal::FromBits(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    EXPECT_EQ(max.ToString(), "79228162514264337593543950335");
    EXPECT_DOUBLE_EQ(max.ToDouble(), 7.9228162514264338e28);
    // FromBits checks the flags: scale 29 is one past the limit, and in the next line bit 0 lies
    // outside the sign and scale fields.
    EXPECT_THROW(Decimal::FromBits(1, 0, 0, 29u << 16), ArgumentException);
    EXPECT_THROW(Decimal::FromBits(1, 0, 0, 1), ArgumentException);
    EXPECT_EQ(Decimal::FromRawBits(1, 0, 0, 1).Flags(), 1u);  // kept as read
    EXPECT_THROW(Decimal(1, 0, 0, false, 29), ArgumentOutOfRangeException);
}

TEST(DecimalTest, ConversionsFromDouble) {
    struct Case {
        double value;
        const char* text;
        int scale;
    };
    // FromDouble keeps at most 15 significant digits and drops trailing zeros. 123456789.123456789
    // has nine digits before the point, which leaves six after it. 1e-28 is the smallest step;
    // 1e-29 falls below it and becomes a plain zero of scale 0.
    const Case cases[] = {
        {0.1, "0.1", 1},
        {1.0 / 3, "0.333333333333333", 15},
        {2.0 / 3, "0.666666666666667", 15},
        {1e20, "100000000000000000000", 0},
        {123456789.123456789, "123456789.123457", 6},
        {-2.5, "-2.5", 1},
        {1.0, "1", 0},
        {1e-28, "0.0000000000000000000000000001", 28},
        {1e-29, "0", 0},
    };
    for (const Case& c : cases) {
        Decimal d = Decimal::FromDouble(c.value);
        EXPECT_EQ(d.ToString(), c.text) << c.value;
        EXPECT_EQ(d.Scale(), c.scale) << c.value;
    }
    EXPECT_THROW(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()), OverflowException);
    EXPECT_THROW(Decimal::FromDouble(std::numeric_limits<double>::infinity()), OverflowException);
    EXPECT_THROW(Decimal::FromDouble(1e29), OverflowException);
    EXPECT_EQ(Decimal::FromFloat(0.1f).ToString(), "0.1");
    EXPECT_EQ(Decimal::FromDouble(0.1).ToDouble(), 0.1);
    EXPECT_EQ(Decimal(123, 0, 0, false, 2).ToFloat(), 1.23f);
}

TEST(DecimalTest, ConversionsToIntegersTruncate) {
    EXPECT_EQ(Decimal::FromDouble(-2.9).ToInt64(), -2);
    EXPECT_EQ(Decimal::FromDouble(2.9).ToInt32(), 2);
    EXPECT_EQ(Decimal(INT64_MIN).ToInt64(), INT64_MIN);
    EXPECT_EQ(Decimal(INT32_MIN).ToInt32(), INT32_MIN);
    EXPECT_EQ(Decimal(UINT64_MAX).ToUInt64(), UINT64_MAX);
    // The fraction is cut before the sign matters, so -0.5 becomes 0 and is accepted, while -1
    // below overflows.
    EXPECT_EQ(Decimal::FromDouble(-0.5).ToUInt64(), 0u);
    EXPECT_THROW(Decimal(int64_t{3'000'000'000}).ToInt32(), OverflowException);
    EXPECT_THROW(Decimal(UINT64_MAX).ToInt64(), OverflowException);
    EXPECT_THROW(Decimal(-1).ToUInt64(), OverflowException);
}

TEST(DecimalTest, NumericComparison) {
    EXPECT_EQ(Decimal(150, 0, 0, false, 2), Decimal::FromDouble(1.5));
    // Sign and scale of a zero do not count in comparison, so the hash must ignore them too, or
    // equal values would land in different buckets.
    EXPECT_EQ(Decimal(0, 0, 0, true, 3), Decimal(0));
    EXPECT_EQ(Decimal(0, 0, 0, true, 3).Hash(), Decimal(0).Hash());
    EXPECT_LT(Decimal(199, 0, 0, false, 2), Decimal(2));
    EXPECT_LT(Decimal(-2), Decimal(-1));
    EXPECT_GT(Decimal(1), Decimal(-5));
    Decimal max = Decimal::FromBits(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    Decimal tiny = Decimal::FromBits(1, 0, 0, 28u << 16);
    EXPECT_GT(max, tiny);
    // With scale 28 the largest magnitude reads 7.92..., just under 8, so the comparison must
    // align the scales without overflowing 96 bits.
    EXPECT_LT(Decimal::FromBits(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 28u << 16), Decimal(8));
    EXPECT_EQ(Decimal(5, 0, 0, false, 0).ToString(), "5");
    EXPECT_EQ(Decimal(5, 0, 0, false, 3).ToString(), "0.005");
    EXPECT_EQ(fmt::format("{}", Decimal(-7)), "-7");
}

}  // namespace
}  // namespace platform
