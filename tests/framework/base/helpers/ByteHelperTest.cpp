/*
 * Checks the text for a byte count: scaled in steps of 1024 to a unit, rounded to at most two
 * decimals, and refused beyond the largest unit, P.
 */
#include "framework/base/helpers/ByteHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/Exceptions.h"

namespace Net::Share {
namespace {

TEST(ByteHelperTest, SizeTexts) {
    const double k = 1024;
    struct Case {
        double size;
        const char* text;
    };
    // Trailing zeros are dropped, so 1126 / 1024 = 1.0996 prints as 1.1K. 1048575 is just below
    // 1M, so it stays in K and rounds up to 1024K.
    const Case cases[] = {
        {0, "0B"},
        {1000, "1000B"},
        {1023, "1023B"},
        {1024, "1K"},
        {1025, "1K"},
        {1536, "1.5K"},
        {1126, "1.1K"},
        {1.125 * k, "1.12K"},  // ties go to the even neighbour
        {1.375 * k, "1.38K"},
        {1048575, "1024K"},  // the unit is chosen before rounding
        {k * k, "1M"},
        {1.5 * k * k * k, "1.5G"},
        {123456789012, "114.98G"},
        {1023 * k * k * k * k * k, "1023P"},
        {0.5, "0.5B"},
        {1023.999, "1024B"},
        {-5, "-5B"},
        {-2048, "-2048B"},  // a negative size keeps the unit B
    };
    for (const Case& c : cases) EXPECT_EQ(ByteHelper::ToString(c.size), c.text) << c.size;
}

TEST(ByteHelperTest, SizesBeyondTheLastUnitFail) {
    // One P is 1024 to the fifth power; 1024 of them would need a further unit, so the call
    // throws.
    const double p = std::pow(1024.0, 5);
    EXPECT_EQ(ByteHelper::ToString(p * 1023.99), "1023.99P");
    EXPECT_THROW(ByteHelper::ToString(p * 1024), platform::IndexOutOfRangeException);
    EXPECT_THROW(ByteHelper::ToString(std::numeric_limits<double>::infinity()),
                 platform::IndexOutOfRangeException);
    EXPECT_THROW(ByteHelper::ToString(std::numeric_limits<double>::max()),
                 platform::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Net::Share
