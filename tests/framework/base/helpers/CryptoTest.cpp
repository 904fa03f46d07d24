/*
 * Checks AES in ECB mode and Base64 coding against published vectors, then feeds both malformed
 * input and expects exceptions. Hex and text literals pass through two small converters into the
 * byte form the functions take, and results are compared as byte vectors or strings. The tests
 * share no state, so they can run in any order.
 */
#include "framework/base/helpers/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Exceptions.h"

namespace Net::Helper::Crypto {
namespace {

// Reads two digits at a time, so "69c4" gives 0x69, 0xC4. The i + 1 bound drops a lone last digit
// instead of reading past the end.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The span borrows the string's storage. Passing a literal, as in Bytes("x"), works because the
// temporary lives until the full call expression ends.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(CryptoTest, AesMatchesTheFips197Examples) {
    struct Case {
        std::string key, plain, cipher;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> key = FromHex(c.key), plain = FromHex(c.plain);
        const std::vector<uint8_t> cipher = AesEcbEncrypt(key, plain);
        // One whole block of input gains one whole block of PKCS#7 padding.
        ASSERT_EQ(cipher.size(), 32u);
        // ECB encrypts blocks independently, so the first 16 bytes match the vector whatever the
        // padding block holds.
        EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 16), FromHex(c.cipher)) << c.key;
        EXPECT_EQ(AesEcbDecrypt(key, cipher), plain);
    }
}

TEST(CryptoTest, AesErrors) {
    const std::vector<uint8_t> key(16, 7);
    // AES keys are 16, 24 or 32 bytes, so 15 is rejected as an argument. The next line fails on
    // the ciphertext length instead.
    EXPECT_THROW(AesEcbEncrypt(std::vector<uint8_t>(15, 1), Bytes("x")), platform::ArgumentException);
    EXPECT_THROW(AesEcbDecrypt(key, std::vector<uint8_t>(15, 1)), platform::Exception);
    // A final plaintext byte of zero is never valid padding.
    std::vector<uint8_t> badPadding = AesEcbEncrypt(key, std::vector<uint8_t>(16, 0));
    badPadding.resize(16);  // the first block alone decrypts to sixteen zero bytes: invalid padding
    EXPECT_THROW(AesEcbDecrypt(key, badPadding), platform::Exception);
}

TEST(CryptoTest, Base64MatchesRfc4648) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Base64Encode(Bytes(plain)), text);
        const std::vector<uint8_t> decoded = Base64Decode(text);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
    }
    const std::vector<uint8_t> spaced = Base64Decode(" Zm9v\r\nYmFy ");
    EXPECT_EQ(std::string(spaced.begin(), spaced.end()), "foobar");
    // The bits FB FF BF regroup into sixes as 62, 63, 62, 63, which exercises the two symbols
    // outside letters and digits.
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(CryptoTest, Base64RejectsMalformedText) {
    // Covers missing or excess padding, padding in front, a digit after padding, a foreign
    // character and text that continues after a padded group.
    for (const char* bad : {"Zg=", "Zg", "Z===", "=Zg=", "Zm9v!", "Zg==Zg==", "Zm9vY", "Zm=v"})
        EXPECT_THROW(Base64Decode(bad), platform::FormatException) << bad;
}

}  // namespace
}  // namespace Net::Helper::Crypto
