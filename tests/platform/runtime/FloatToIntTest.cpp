/*
 * Checks three ways of turning floating-point values into integers, plus checked integer
 * arithmetic. The plain cast truncates and gives fixed results outside the range, the checked cast
 * throws there, and the saturating one clamps to the nearest limit. All three cut toward zero
 * first, so a value may exceed the limit by a fraction and still convert.
 */
#include "platform/runtime/FloatToInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/runtime/IntegerMath.h"

namespace platform {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

TEST(FloatToIntTest, UncheckedCastTruncatesTowardZero) {
    EXPECT_EQ(FloatToInt<int32_t>(1.9), 1);
    EXPECT_EQ(FloatToInt<int32_t>(-1.9), -1);
    EXPECT_EQ(FloatToInt<int32_t>(-1.2345f * 100), -123);
    // The fraction is dropped before the range matters: 2147483647.9 becomes the largest int32_t,
    // not an overflow.
    EXPECT_EQ(FloatToInt<int32_t>(2147483647.9), 2147483647);
    EXPECT_EQ(FloatToInt<int32_t>(-2147483648.9), kIntMin);
    EXPECT_EQ(FloatToInt<int64_t>(-1e18), -1000000000000000000);
}

// Out of range and NaN give the x86-64 results of an unchecked C# cast.
TEST(FloatToIntTest, UncheckedOutOfRangeGivesThePlatformResult) {
    const double outside[] = {2147483648.0, -2147483649.0, 1e20, -1e20, kInf, -kInf, kNaN};
    // Too large, too small, infinite and NaN inputs all give the same bit pattern, 0x80000000,
    // whatever their sign.
    for (double v : outside) EXPECT_EQ(FloatToInt<int32_t>(v), kIntMin) << v;
    EXPECT_EQ(FloatToInt<int32_t>(static_cast<double>(3e9f)), kIntMin);
    EXPECT_EQ(FloatToInt<int64_t>(9.3e18), kLongMin);
    EXPECT_EQ(FloatToInt<int64_t>(kNaN), kLongMin);
    // Narrower unsigned results are the low bits of a wider signed conversion: -1 gives all ones,
    // and 2^32 + 5 leaves 5.
    EXPECT_EQ(FloatToInt<uint32_t>(-1.0), 0xFFFFFFFFu);
    EXPECT_EQ(FloatToInt<uint32_t>(4294967296.0 + 5), 5u);
    EXPECT_EQ(FloatToInt<uint32_t>(kNaN), 0u);
    EXPECT_EQ(FloatToInt<uint64_t>(-1.0), 0xFFFFFFFFFFFFFFFFull);  // a negative value converts as signed
    // 1.8e19 lies between 2^63 and 2^64, so it needs the unsigned range; 2e19 is beyond 2^64 and
    // gives 0.
    EXPECT_EQ(FloatToInt<uint64_t>(1.8e19), 18000000000000000000ull);
    EXPECT_EQ(FloatToInt<uint64_t>(2e19), 0u);
    EXPECT_EQ(FloatToInt<uint64_t>(kNaN), 0u);
    // Small types keep the low bits of the truncated value: 300 - 256 = 44, and below -40000 +
    // 65536 = 25536.
    EXPECT_EQ(FloatToInt<uint8_t>(300.7), 44);
    EXPECT_EQ(FloatToInt<int16_t>(-40000.0), 25536);
}

TEST(FloatToIntTest, CheckedCastRaisesOverflowOutsideTheRange) {
    EXPECT_EQ(FloatToIntChecked<int32_t>(2147483647.5), 2147483647);
    EXPECT_EQ(FloatToIntChecked<int32_t>(-2147483648.5), kIntMin);
    EXPECT_EQ(FloatToIntChecked<uint8_t>(255.9), 255);
    // -0.9 truncates to 0, which an unsigned type can hold; -1.0 further down cannot be held and
    // throws.
    EXPECT_EQ(FloatToIntChecked<uint32_t>(-0.9), 0u);
    EXPECT_EQ(FloatToIntChecked<int64_t>(-9223372036854775808.0), kLongMin);
    // This is 2^64 - 2048, the largest double below 2^64. The upper limit must be tested as "less
    // than 2^64", since the integer maximum itself has no exact double.
    EXPECT_EQ(FloatToIntChecked<uint64_t>(18446744073709549568.0), 18446744073709549568ull);
    const double outside[] = {2147483648.0, -2147483649.0, kInf, -kInf, kNaN};
    for (double v : outside) EXPECT_THROW(FloatToIntChecked<int32_t>(v), OverflowException) << v;
    EXPECT_THROW(FloatToIntChecked<uint8_t>(256.0), OverflowException);
    EXPECT_THROW(FloatToIntChecked<uint32_t>(-1.0), OverflowException);
    EXPECT_THROW(FloatToIntChecked<int64_t>(9223372036854775808.0), OverflowException);
    EXPECT_THROW(FloatToIntChecked<uint64_t>(18446744073709551616.0), OverflowException);
}

TEST(IntegerMathTest, CheckedOperatorsRaiseOverflow) {
    EXPECT_EQ(CheckedAdd<uint8_t>(100, 100), 200);
    // The sum is 300, above 255. Small operands are promoted to int, where nothing overflows, so
    // the check must be made against the narrow type.
    EXPECT_THROW(CheckedAdd<uint8_t>(200, 100), OverflowException);
    EXPECT_THROW(CheckedSubtract<uint8_t>(10, 20), OverflowException);
    EXPECT_THROW(CheckedAdd<int8_t>(-100, -100), OverflowException);
    EXPECT_THROW(CheckedMultiply<int64_t>(int64_t{1} << 62, 2), OverflowException);
    EXPECT_THROW(CheckedAdd<uint32_t>(0xFFFFFFFFu, 1u), OverflowException);
    EXPECT_EQ(CheckedNarrow<int16_t>(int32_t{-32768}), -32768);
    EXPECT_THROW(CheckedNarrow<uint16_t>(int32_t{-1}), OverflowException);
}

TEST(IntegerMathTest, DivisionCornerCasesAreChecked) {
    EXPECT_EQ(Divide(-7, 2), -3);
    EXPECT_EQ(Remainder(-7, 2), -1);
    EXPECT_THROW(Divide(7, 0), DivideByZeroException);
    EXPECT_THROW(Remainder(7, 0), DivideByZeroException);
    // The quotient would be 2^31, one more than int32_t can hold.
    EXPECT_THROW(Divide(kIntMin, -1), OverflowException);
    EXPECT_THROW(Divide(kLongMin, int64_t{-1}), OverflowException);
    // The remainder is 0 mathematically, but the built-in operator is undefined for this pair in
    // C++, so the function has to handle the divisor -1 itself.
    EXPECT_EQ(Remainder(kIntMin, -1), 0);
    EXPECT_EQ(Divide(int8_t{-128}, int8_t{-1}),
              -128);  // computed in int, then wrapped back like C#'s (sbyte) cast
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(FloatToIntSaturatingTest, ClampsAndMapsNaNToZero) {
    // Unlike the plain cast, which gives the minimum for 1e20, the result stays on the side of the
    // input; NaN has no side and becomes 0.
    EXPECT_EQ(FloatToIntSaturating<int32_t>(1e20), INT32_MAX);
    EXPECT_EQ(FloatToIntSaturating<int32_t>(-1e20f), INT32_MIN);
    EXPECT_EQ(FloatToIntSaturating<int32_t>(2147483648.0), INT32_MAX);
    EXPECT_EQ(FloatToIntSaturating<int32_t>(-2147483648.0), INT32_MIN);
    EXPECT_EQ(FloatToIntSaturating<int32_t>(std::nan("")), 0);
    EXPECT_EQ(FloatToIntSaturating<int32_t>(-7.9), -7);
    EXPECT_EQ(FloatToIntSaturating<uint8_t>(300.0), 255);
    EXPECT_EQ(FloatToIntSaturating<uint8_t>(-3.0), 0);
}

}  // namespace
}  // namespace platform
