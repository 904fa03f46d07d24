/*
 * Checks small static helpers against fixed answers: digit grouping of integers, the search for an
 * empty slot in a container, the replacement of one UTF-16 unit in a UTF-8 text, and MurmurHash3
 * in its 32-bit and 128-bit forms. The tests share no state and can run in any order. The hash
 * tests go through Bytes, which turns a text view into the byte span the hash functions take.
 */
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/constants/IntExtension.h"
#include "game/data/constants/MurmurHashExtensions.h"
#include "game/data/constants/StringExtension.h"
#include "platform/runtime/Exceptions.h"

namespace {

TEST(IntExtensionTest, ToCurrencyGroupsDigitsInThrees) {
    EXPECT_EQ(IntExtension::ToCurrency(999), "999");
    EXPECT_EQ(IntExtension::ToCurrency(1000), "1,000");
    EXPECT_EQ(IntExtension::ToCurrency(0), "0");
    EXPECT_EQ(IntExtension::ToCurrency(1234567), "1,234,567");
    EXPECT_EQ(IntExtension::ToCurrency(-1500), "-1,500");
    // INT64_MIN has no positive counterpart in int64_t, so a formatter that negates first and
    // groups afterwards would overflow here.
    EXPECT_EQ(IntExtension::ToCurrency(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(IntExtension::ToCurrency(int64_t{123456789012}), "123,456,789,012");
}

TEST(IntExtensionTest, FindArrayNullIndexFindsTheFirstEmptySlot) {
    auto a = std::make_shared<int>(1);
    // Slots 1 and 2 are both empty, and the lower index is the answer. A full or an empty
    // container gives -1.
    EXPECT_EQ(IntExtension::FindArrayNullIndex(std::vector<std::shared_ptr<int>>{a, nullptr, nullptr}), 1);
    EXPECT_EQ(IntExtension::FindArrayNullIndex(std::vector<std::shared_ptr<int>>{a, a}), -1);
    EXPECT_EQ(IntExtension::FindArrayNullIndex(std::vector<std::shared_ptr<int>>{}), -1);
    EXPECT_EQ(IntExtension::FindArrayNullIndex(std::array<const int*, 2>{nullptr, a.get()}), 0);
}

TEST(StringExtensionTest, ChangeAtReplacesOneUtf16Unit) {
    EXPECT_EQ(StringExtension::ChangeAt("abc", 1, u'x'), "axc");
    // Each of these characters takes three bytes in UTF-8 but one UTF-16 unit, so index 2 means
    // the third character, bytes 6 to 8, and not the third byte.
    EXPECT_EQ(StringExtension::ChangeAt("中文字", 2, u'符'), "中文符");
    // An index equal to the length is already out of range: the call replaces a unit and cannot
    // append one.
    EXPECT_THROW(StringExtension::ChangeAt("abc", 3, u'x'), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(StringExtension::ChangeAt("abc", -1, u'x'), platform::ArgumentOutOfRangeException);
}

// The span borrows the bytes of the view and copies nothing, so the text must outlive it. String
// literals do.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(MurmurHashTest, MatchesThePublishedVectors) {
    // With no input and seed 0 there is nothing to mix, and the final mixing step maps 0 to 0. The
    // next two lines use other seeds to show that the seed alone changes the result.
    EXPECT_EQ(MurmurHashExtensions::GetMurmur32BitsX86(Bytes(""), 0), 0);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes(""), 1), 0x514E28B7u);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes(""), 0xffffffffu), 0x81F16F39u);
    // The length 4 must be given. Without it the view would stop at the first zero byte and hash
    // an empty text.
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes(std::string_view("\0\0\0\0", 4)), 0),
              0x2362F9DEu);
    // Four bytes make one whole 32-bit block with no tail. The next three lines leave tails of
    // three, two and one bytes.
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes("aaaa"), 0x9747b28cu), 0x5A97808Au);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes("aaa"), 0x9747b28cu), 0x283E0130u);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes("aa"), 0x9747b28cu), 0x5D211726u);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes("a"), 0x9747b28cu), 0x7FA09EA6u);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(Bytes("Hello, world!"), 0x9747b28cu), 0x24884CBAu);
    EXPECT_EQ(MurmurHashExtensions::GetMurmurHash32BitsX86(
                  Bytes("The quick brown fox jumps over the lazy dog"), 0x9747b28cu),
              0x2FA826CDu);

    EXPECT_EQ(MurmurHashExtensions::GetMurmur128BitsX64(Bytes(""), 0), (std::array<uint64_t, 2>{0, 0}));
    EXPECT_EQ(
        MurmurHashExtensions::GetMurmur128BitsX64(Bytes("The quick brown fox jumps over the lazy dog"), 0),
        (std::array<uint64_t, 2>{0xe34bbc7bbc071b6cull, 0x7a433ca9c49a9347ull}));
    EXPECT_EQ(MurmurHashExtensions::GetMurmur128BitsX86(Bytes(""), 0), (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

TEST(MurmurHashTest, EveryTailLengthChangesTheHash) {
    const std::string_view text = "0123456789abcdefghijklmnopqrstu";  // 31 bytes: every tail length of 16
    // n runs from 1 to 30 and compares the prefixes of n - 1 and n bytes. At n = 16 a 15-byte tail
    // meets one full block without a tail, which is the step from tail handling to block handling.
    for (size_t n = 1; n < text.size(); ++n) {
        const auto shorter = Bytes(text.substr(0, n - 1));
        const auto longer = Bytes(text.substr(0, n));
        EXPECT_NE(MurmurHashExtensions::GetMurmur128BitsX86(shorter, 7),
                  MurmurHashExtensions::GetMurmur128BitsX86(longer, 7))
            << n;
        EXPECT_NE(MurmurHashExtensions::GetMurmur128BitsX64(shorter, 7),
                  MurmurHashExtensions::GetMurmur128BitsX64(longer, 7))
            << n;
    }
}

}  // namespace
