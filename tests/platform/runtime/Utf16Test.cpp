/*
 * Checks text helpers that take strings in UTF-8 but count, index and cut them in UTF-16 units.
 * Positions therefore match neither bytes nor characters once the text leaves ASCII, and the tests
 * mix characters of one, two, three and four bytes to show it. Ill-formed input is never an error
 * in the conversions: it turns into U+FFFD. Positions outside the text throw.
 */
#include "platform/runtime/Utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

// "中文" (two basic-plane characters) and U+1F600 (a surrogate pair in UTF-16).
const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87";
// Four bytes in UTF-8, two units in UTF-16, one character, so confusing any two of these counts
// shows up.
const std::string kEmoji = "\xF0\x9F\x98\x80";
// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf16Test, LengthCountsUtf16Units) {
    EXPECT_EQ(Utf16Length(""), 0);
    EXPECT_EQ(Utf16Length("abc"), 3);
    EXPECT_EQ(Utf16Length(kChinese), 2);
    EXPECT_EQ(Utf16Length("请求操作超时!"), 7);
    EXPECT_EQ(Utf16Length(kEmoji), 2);
    // One unit for the letter, two for the pair and two for the Chinese characters.
    EXPECT_EQ(Utf16Length("a" + kEmoji + kChinese), 5);
    EXPECT_EQ(Utf16Length("\xC3\xA9"), 1);  // é
}

TEST(Utf16Test, RoundTripsThroughUtf16) {
    const std::string text = "UID:" + kChinese + kEmoji + "\xC3\xA9";
    const std::u16string wide = Utf8ToUtf16(text);
    ASSERT_EQ(wide.size(), 4u + 2 + 2 + 1);
    EXPECT_EQ(wide[4], u'\u4E2D');
    // The pair follows from 0x1F600 - 0x10000 = 0xF600: the upper ten bits, 0x3D, are added to
    // 0xD800 and the lower ten, 0x200, to 0xDC00.
    EXPECT_EQ(wide[6], 0xD83D);
    EXPECT_EQ(wide[7], 0xDE00);
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    EXPECT_EQ(Utf16ToUtf8(u'\u6587'), "\xE6\x96\x87");
}

TEST(Utf16Test, IllFormedBytesBecomeOneReplacementPerMaximalSubpart) {
    // A run of bytes that could begin a valid sequence gives one replacement, so E4 B8 gives one.
    // A0 cannot follow ED, so there each of the three bytes gives its own. In the literals, z also
    // ends the hex escape; a letter from a to f would be read as part of it.
    const struct {
        std::string bytes;
        std::string decoded;
    } cases[] = {
        {"a\x80z", "a" + kFffd + "z"},                        // stray continuation byte
        {"\xC0\xAF", kFffd + kFffd},                          // overlong lead, not a sequence start
        {"\xE4\xB8", kFffd},                                  // truncated three-byte sequence
        {"\xE4\xB8z", kFffd + "z"},                           // truncated, next byte kept
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // encoded surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
        {"\xF0\x9F\x98", kFffd},                              // truncated four-byte sequence
        {"\xFF" + kChinese, kFffd + kChinese},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(IsValidUtf8(c.bytes));
        // Repairing the bytes, converting them there and back, and counting their units must all
        // agree on the same replacements.
        EXPECT_EQ(ReplaceInvalidUtf8(c.bytes), c.decoded);
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.bytes)), c.decoded);
        EXPECT_EQ(Utf16Length(c.bytes), static_cast<int32_t>(Utf8ToUtf16(c.decoded).size()));
    }
    EXPECT_TRUE(IsValidUtf8(kChinese + kEmoji));
}

TEST(Utf16Test, LoneSurrogatesEncodeAsReplacement) {
    // A high surrogate at the end and a low one without a high before it are both unpaired; the
    // neighbouring letter is kept.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD83D)}), "a" + kFffd);
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDE00), u'b'}), kFffd + "b");
}

TEST(Utf16Test, SubstringAndCharAtUseUtf16Positions) {
    const std::string text = "ab" + kChinese + kEmoji + "c";  // a b 中 文 D83D DE00 c
    EXPECT_EQ(Utf16Substring(text, 2, 2), kChinese);
    EXPECT_EQ(Utf16Substring(text, 3), "\xE6\x96\x87" + kEmoji + "c");
    EXPECT_EQ(Utf16Substring(text, 4, 2), kEmoji);
    EXPECT_EQ(Utf16Substring(text, 5, 1), kFffd);  // half a pair
    // The text has 7 units. A substring may start at 7, where it is empty, but not at 8, and there
    // is no unit to read at 7. Start 6 with length 2 fails because it would end at 8; it is not
    // shortened.
    EXPECT_EQ(Utf16Substring(text, 7), "");
    EXPECT_EQ(Utf16Substring(text, 0, 0), "");
    EXPECT_EQ(Utf16CharAt(text, 3), u'\u6587');
    EXPECT_EQ(Utf16CharAt(text, 4), 0xD83D);
    EXPECT_THROW(Utf16CharAt(text, 7), IndexOutOfRangeException);
    EXPECT_THROW(Utf16CharAt(text, -1), IndexOutOfRangeException);
    EXPECT_THROW(Utf16Substring(text, 8), ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16Substring(text, -1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16Substring(text, 6, 2), ArgumentOutOfRangeException);
    EXPECT_THROW(Utf16Substring(text, 0, -1), ArgumentOutOfRangeException);
}

TEST(Utf16Test, IndexOfReportsUtf16Positions) {
    const std::string text = kChinese + kEmoji + "x" + kChinese;  // 中 文 D83D DE00 x 中 文
    EXPECT_EQ(Utf16IndexOf(text, "x"), 4);
    // Starting at 1 skips the match at 0, and the result still counts from the start of the text.
    EXPECT_EQ(Utf16IndexOf(text, kChinese, 1), 5);
    EXPECT_EQ(Utf16IndexOf(text, kEmoji), 2);
    EXPECT_EQ(Utf16IndexOf(text, "y"), -1);
    // An empty needle is found right at the start position.
    EXPECT_EQ(Utf16IndexOf(text, "", 3), 3);
    EXPECT_EQ(Utf16IndexOf(text, u'\u6587', 2), 6);
    // A search for a single unit can match the second half of a pair, so the result may lie inside
    // a character.
    EXPECT_EQ(Utf16IndexOf(text, char16_t(0xDE00)), 3);
    EXPECT_THROW(Utf16IndexOf(text, "x", 8), ArgumentOutOfRangeException);
}

TEST(Utf16Test, ParseCharTakesExactlyOneUnit) {
    char16_t c = 0;
    EXPECT_TRUE(TryParseChar("A", c));
    EXPECT_EQ(c, u'A');
    // Three bytes but one unit, so the unit count decides and not the byte length.
    EXPECT_TRUE(TryParseChar("\xE4\xB8\xAD", c));
    EXPECT_EQ(c, u'\u4E2D');
    EXPECT_FALSE(TryParseChar("", c));
    EXPECT_FALSE(TryParseChar("ab", c));
    EXPECT_FALSE(TryParseChar(kEmoji, c));  // two units
}

}  // namespace
}  // namespace platform
