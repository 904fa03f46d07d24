#include "framework/base/helpers/CRCHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/runtime/Exceptions.h"

namespace Net::Helper {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(CRCHelperTest, KnownValues) {
    EXPECT_EQ(CRCHelper::CRC8(Bytes("abc")), 0x9A);
    EXPECT_EQ(CRCHelper::CRC8(std::vector<uint8_t>(4, 0)), 0x53);
    EXPECT_EQ(CRCHelper::CRC8(std::vector<uint8_t>{}), 0);
    // A single byte b checks to CRCCode[b]: the running value starts at 0.
    EXPECT_EQ(CRCHelper::CRC8(std::vector<uint8_t>{0x00}), 0x2D);
    EXPECT_EQ(CRCHelper::CRC8(std::vector<uint8_t>{0xFF}), 0xA9);
}

TEST(CRCHelperTest, TableIsAPermutation) {
    std::array<uint8_t, 256> sorted = CRCHelper::CRCCode;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 256; i++) EXPECT_EQ(sorted[i], i);
}

TEST(CRCHelperTest, LenIsAnEndPosition) {
    const std::vector<uint8_t> frame = {0x77, 'a', 'b', 'c', 0x00, 0x55};
    // Positions 1 to 4: "abc" and the zero byte.
    EXPECT_EQ(CRCHelper::CRC8(frame, 1, 5), CRCHelper::CRC8(std::vector<uint8_t>{'a', 'b', 'c', 0x00}));
    EXPECT_EQ(CRCHelper::CRC8(frame, 1, 4), 0x9A);
    EXPECT_EQ(CRCHelper::CRC8(frame.data(), 1, 4), 0x9A);
    // off not below len: empty, also when both lie outside the buffer.
    EXPECT_EQ(CRCHelper::CRC8(frame, 3, 3), 0);
    EXPECT_EQ(CRCHelper::CRC8(frame, 5, 2), 0);
    EXPECT_EQ(CRCHelper::CRC8(frame, 100, 50), 0);
}

TEST(CRCHelperTest, RangeOutsideTheBufferThrows) {
    const std::vector<uint8_t> frame = {1, 2, 3, 4};
    EXPECT_THROW(CRCHelper::CRC8(frame, 0, 5), platform::IndexOutOfRangeException);
    EXPECT_THROW(CRCHelper::CRC8(frame, -1, 2), platform::IndexOutOfRangeException);
    EXPECT_NO_THROW(CRCHelper::CRC8(frame, 0, 4));
}

TEST(CRCHelperTest, MaskIsFoldedIntoEveryStep) {
    const std::vector<uint8_t> data = Bytes("abc");
    EXPECT_EQ(CRCHelper::CRC8(data.data(), 0, 3, 0), 0x9A);
    // By hand: c1 = m ^ T[0x61]; c2 = m ^ c1 ^ T[c1 ^ 0x62]; c3 = m ^ c2 ^ T[c2 ^ 0x63].
    const uint8_t m = 0x5A;
    const auto& t = CRCHelper::CRCCode;
    uint8_t c = m ^ t[0x61];
    c = m ^ c ^ t[c ^ 0x62];
    c = m ^ c ^ t[c ^ 0x63];
    EXPECT_EQ(CRCHelper::CRC8(data.data(), 0, 3, m), c);
    EXPECT_NE(CRCHelper::CRC8(data.data(), 0, 3, m), 0x9A);
}

}  // namespace
}  // namespace Net::Helper
