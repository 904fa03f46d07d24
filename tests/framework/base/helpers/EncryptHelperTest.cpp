/*
 * Pins down a password-driven byte scrambler, an MD5 hex digest and text encryption that returns
 * Base64. The scrambler seeds a generator with the password and adds one draw to each byte of a
 * range in place; unscrambling must use the same password and the same start to subtract the same
 * draws. Failure cases also confirm that the buffer is left as it was.
 */
#include "framework/base/helpers/EncryptHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "framework/base/helpers/RandomSafe.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Helper {
namespace {

// Since 37 is odd, the values run through all 256 bytes before repeating, so a shifted or
// misplaced range shows up. Index 7 gives 270, stored as 14.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

TEST(EncryptHelperTest, KeyStreamForTheFloorPassword) {
    std::vector<uint8_t> zeros(16, 0);
    // Adding the stream to zeros leaves the stream itself in the buffer, so the expected bytes are
    // the raw draws.
    EncryptHelper::ToEncrypt(10000000, zeros);
    const std::vector<uint8_t> expected = {0xDD, 0xFD, 0xAB, 0xDC, 0x99, 0x9F, 0xE0, 0x77,
                                           0xFA, 0x3F, 0x91, 0xEA, 0x38, 0x29, 0xA3, 0xFD};
    EXPECT_EQ(zeros, expected);
    // The stream is Next(0, 255) of a generator seeded with the password.
    Net::System::RandomSafe generator(10000000);
    for (uint8_t k : expected) EXPECT_EQ(k, generator.Next(0, 255));
}

TEST(EncryptHelperTest, RoundTripForPasswordsAtOrAboveTheFloor) {
    for (int32_t password : {10000000, 10000001, 123456789, 2147483647}) {
        const std::vector<uint8_t> original = Pattern(300);
        std::vector<uint8_t> bytes = original;
        std::vector<uint8_t>& returned = EncryptHelper::ToEncrypt(password, bytes);
        // The call returns the caller's own vector, not a copy, so scrambling is in place.
        EXPECT_EQ(&returned, &bytes);
        EXPECT_NE(bytes, original);
        // Subtracting modulo 256 recovers the draw even when the addition wrapped: 250 plus 10 is
        // stored as 4, and 4 - 250 comes back as 10. A result of 255 would mean the upper bound of
        // the draw was treated as inclusive.
        for (size_t i = 0; i < bytes.size(); i++)  // the added value is at most 254
            ASSERT_NE(static_cast<uint8_t>(bytes[i] - original[i]), 255) << i;
        EncryptHelper::ToDecrypt(password, bytes);
        EXPECT_EQ(bytes, original) << password;
    }
}

TEST(EncryptHelperTest, SubRangeDrawsFollowThePositionWithinTheRange) {
    const std::vector<uint8_t> original = Pattern(40);
    std::vector<uint8_t> bytes = original;
    // The last two arguments are a start and a count, so bytes 10 to 29 change and the ten on
    // either side stay.
    EncryptHelper::ToEncrypt(20000000, bytes, 10, 20);
    for (int i = 0; i < 10; i++) EXPECT_EQ(bytes[i], original[i]);
    for (int i = 30; i < 40; i++) EXPECT_EQ(bytes[i], original[i]);

    std::vector<uint8_t> shifted = bytes;
    // Draws are counted from the start of the range, not of the buffer. Byte 11 was scrambled with
    // the second draw, but a range starting at 11 subtracts the first, so the original does not
    // come back.
    EncryptHelper::ToDecrypt(20000000, shifted, 11, 19);
    EXPECT_NE(std::vector<uint8_t>(shifted.begin() + 11, shifted.begin() + 30),
              std::vector<uint8_t>(original.begin() + 11, original.begin() + 30));

    // The same stream as scrambling the sub-range on its own.
    std::vector<uint8_t> alone(original.begin() + 10, original.begin() + 30);
    EncryptHelper::ToEncrypt(20000000, alone);
    EXPECT_EQ(alone, std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 30));

    // Goes through a span this time; the matching start and count restore the whole buffer.
    EncryptHelper::ToDecrypt(20000000, std::span<uint8_t>(bytes), 10, 20);
    EXPECT_EQ(bytes, original);
}

TEST(EncryptHelperTest, PasswordBelowTheFloorFailsFirst) {
    std::vector<uint8_t> bytes = Pattern(8);
    // The large negative value shows that the sign counts: its magnitude alone would reach the
    // floor.
    for (int32_t password : {9999999, 0, -10000000, INT32_MIN}) {
        try {
            EncryptHelper::ToEncrypt(password, bytes);
            FAIL() << password;
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.Kind(), platform::ExceptionKind::General);
            // The message text is part of the contract, so rewording it breaks this test.
            EXPECT_STREQ(e.what(), "密码值不能小于10000000");
        }
        // Also for an empty range, and for the unscrambler.
        EXPECT_THROW(EncryptHelper::ToDecrypt(password, bytes, 0, 0), platform::Exception);
    }
    // Eight rejected scrambling and unscrambling attempts in total must leave the buffer
    // untouched.
    EXPECT_EQ(bytes, Pattern(8));
}

TEST(EncryptHelperTest, RangePastTheEndFailsBeforeChangingBytes) {
    const std::vector<uint8_t> original = Pattern(10);
    std::vector<uint8_t> bytes = original;
    // Start 5 plus count 6 ends at 11 in a buffer of 10. The later INT32_MAX case would wrap to a
    // negative end if the sum were taken in 32 bits, so the bound check has to hold without that
    // sum.
    EXPECT_THROW(EncryptHelper::ToEncrypt(10000000, bytes, 5, 6), platform::IndexOutOfRangeException);
    EXPECT_THROW(EncryptHelper::ToDecrypt(10000000, bytes, -1, 3), platform::IndexOutOfRangeException);
    EXPECT_THROW(EncryptHelper::ToEncrypt(10000000, bytes, INT32_MAX, 1), platform::IndexOutOfRangeException);
    EXPECT_EQ(bytes, original);
    // An empty or negative count touches nothing and so cannot fail.
    EXPECT_NO_THROW(EncryptHelper::ToEncrypt(10000000, bytes, 50, 0));
    EXPECT_NO_THROW(EncryptHelper::ToEncrypt(10000000, bytes, 50, -4));
    EXPECT_EQ(bytes, original);
}

TEST(EncryptHelperTest, Md5DigestAsLowercaseHex) {
    // RFC 1321 test suite, plus a text outside ASCII (digest of its UTF-8 bytes).
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"密码", "a8105204604a0b11e916f3879aae3b0b"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(EncryptHelper::GetMD5(text), digest) << text;
}

TEST(EncryptHelperTest, AesTextHelpers) {
    // Five bytes pad to one 16-byte block, which is 24 Base64 characters.
    EXPECT_EQ(EncryptHelper::DESEncrypt("0123456789abcdef", "hello"), "Z0x+8454yr2c7JwSWCOmOQ==");
    // Three Chinese characters of three UTF-8 bytes plus seven ASCII letters make exactly 16
    // bytes, so padding adds a second block and the result grows to 44 characters.
    EXPECT_EQ(EncryptHelper::DESEncrypt("0123456789abcdef", "你好，Tessera"),
              "VXnRQ35EBpmLbwMK0s/N8LqzYqDyeQVZys3eI+xWOxE=");
    EXPECT_EQ(EncryptHelper::DESDecrypt("0123456789abcdef", "VXnRQ35EBpmLbwMK0s/N8LqzYqDyeQVZys3eI+xWOxE="),
              "你好，Tessera");
    // Key lengths of 16, 24 and 32 bytes are the three AES sizes, whatever the method names
    // suggest.
    for (const char* key :
         {"0123456789abcdef", "0123456789abcdef01234567", "0123456789abcdef0123456789abcdef"}) {
        const std::string text = "a text of more than one block, 两个块以上";
        EXPECT_EQ(EncryptHelper::DESDecrypt(key, EncryptHelper::DESEncrypt(key, text)), text) << key;
    }

    // Empty text is returned as empty without a padding block, which differs from encrypting zero
    // bytes with PKCS#7.
    EXPECT_EQ(EncryptHelper::DESEncrypt("0123456789abcdef", ""), "");
    EXPECT_EQ(EncryptHelper::DESDecrypt("0123456789abcdef", ""), "");
    // A single character yields an empty result instead of a format error. The next case shows
    // that the length is counted in characters, not UTF-8 bytes.
    EXPECT_EQ(EncryptHelper::DESDecrypt("0123456789abcdef", "Z"), "");
    EXPECT_EQ(EncryptHelper::DESDecrypt("0123456789abcdef", "中"), "");  // one character, three bytes

    EXPECT_THROW(EncryptHelper::DESEncrypt("short key", "hello"), platform::ArgumentException);
    EXPECT_THROW(EncryptHelper::DESDecrypt("0123456789abcdef", "not base64!"), platform::FormatException);
    // Whole Base64 but not whole blocks.
    EXPECT_THROW(EncryptHelper::DESDecrypt("0123456789abcdef", "aGVsbG8="), platform::Exception);
}

}  // namespace
}  // namespace Net::Helper
