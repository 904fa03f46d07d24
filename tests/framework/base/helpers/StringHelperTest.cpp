/*
 * Checks StringHelper on UTF-8 strings and on lists of UTF-16 characters. Chars builds such a list
 * from a literal and ToString turns it back into text, so results can be compared as strings.
 * Tables cover the numbering of hits and the edges of searches, and rejected ranges must leave the
 * list as it was.
 */
#include "framework/base/helpers/StringHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Exceptions.h"

namespace Net::Helper {
namespace {

// One element is one UTF-16 unit, so 中 takes a single position here although it is three bytes in
// UTF-8.
platform::List<char16_t> Chars(std::u16string_view text) {
    return platform::List<char16_t>(text.begin(), text.end());
}

TEST(StringHelperTest, FindHitCount) {
    EXPECT_EQ(StringHelper::FindHitCount("Dictionary`2[List`1[A],B]", u'['), 2);
    EXPECT_EQ(StringHelper::FindHitCount("", u'['), 0);
    // Hits are matched by character and not by byte, so the multi-byte text around the brackets
    // adds none.
    EXPECT_EQ(StringHelper::FindHitCount("中]文]", u']'), 2);
    EXPECT_EQ(StringHelper::FindHitCount("中中文", u'中'), 2);
}

TEST(StringHelperTest, RemoveHitCutsAtTheNumberedOccurrence) {
    struct Case {
        std::string text;
        char16_t value;
        // Zero-based: the number of hits to skip before the cut. The hit itself goes too, and a
        // negative number leaves the text unchanged.
        int32_t hitCount;
        std::string expected;
    };
    const Case cases[] = {
        {"A]B]C", u']', 1, "A]B"},                                  // count 1 is the second bracket
        {"A]B]C", u']', 0, "A"},      {"A]B]C", u']', 2, "A]B]C"},  // fewer occurrences: unchanged
        {"A]B]C", u']', -1, "A]B]C"}, {"", u']', 0, ""},
        {"]", u']', 0, ""},           {"中文中字", u'中', 1, "中文"},
        {"中]文]", u']', 1, "中]文"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // RemoveHit edits its argument, so it works on a copy and the message can still print the
        // input.
        StringHelper::RemoveHit(text, c.value, c.hitCount);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.hitCount;
    }
}

TEST(StringHelperTest, IndexOfOnACharacterList) {
    struct Case {
        std::u16string chars;
        std::string text;
        int32_t expected;
    };
    // Positions count list elements: 文字 is found at 1 in 中文字, not at byte 3.
    const Case cases[] = {
        {u"hello", "ll", 2},          {u"hello", "lo", 3}, {u"hello", "h", 0},
        {u"hello", "xyz", -1},        {u"aab", "ab", 1},  // a mismatch moves on to the next start
        {u"abxy", "xyz", 2},  // a partial match that reaches the end of the list counts
        {u"hello", "hello world", 0}, {u"", "", -1},       {u"", "a", -1},
        {u"中文字", "文字", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper::IndexOf(Chars(c.chars), c.text), c.expected) << c.text;
    // Empty search text raises on a list with elements, while the table above expects -1 for it on
    // an empty list.
    EXPECT_THROW(StringHelper::IndexOf(Chars(u"a"), ""), platform::IndexOutOfRangeException);
}

TEST(StringHelperTest, RemoveSubstringAndJoin) {
    platform::List<char16_t> chars = Chars(u"ab中def");
    EXPECT_EQ(StringHelper::ToString(chars), "ab中def");
    EXPECT_EQ(StringHelper::ToString(StringHelper::Substring(chars, 1, 3)), "b中d");
    // A start equal to the size is allowed as long as the count is zero.
    EXPECT_EQ(StringHelper::Substring(chars, 6, 0).size(), 0u);
    StringHelper::Remove(chars, 1, 2);
    EXPECT_EQ(StringHelper::ToString(chars), "adef");
    StringHelper::Remove(chars, 4, 0);
    EXPECT_EQ(StringHelper::ToString(chars), "adef");
    EXPECT_EQ(StringHelper::ToString({}), "");

    struct Bad {
        int32_t index;
        int32_t count;
        bool outOfRange;  // else ArgumentException
    };
    // A negative index or count is out of range; a non-negative pair that runs past the end is a
    // plain argument error. For the pair 1 and INT32_MAX the sum does not fit in 32 bits, yet it
    // must be rejected like the others.
    for (const Bad& bad : {Bad{-1, 1, true}, Bad{1, -1, true}, Bad{3, 2, false}, Bad{5, 0, false},
                           Bad{0, 5, false}, Bad{1, INT32_MAX, false}}) {
        platform::List<char16_t> list = Chars(u"adef");
        if (bad.outOfRange) {
            EXPECT_THROW(StringHelper::Remove(list, bad.index, bad.count),
                         platform::ArgumentOutOfRangeException);
            EXPECT_THROW(StringHelper::Substring(list, bad.index, bad.count),
                         platform::ArgumentOutOfRangeException);
        } else {
            try {
                StringHelper::Remove(list, bad.index, bad.count);
                ADD_FAILURE() << bad.index << "," << bad.count;
            } catch (const platform::ArgumentException& error) {
                // The handler would also accept a derived exception, so Kind() pins the exact one.
                EXPECT_EQ(error.Kind(), platform::ExceptionKind::Argument);
            }
            EXPECT_THROW(StringHelper::Substring(list, bad.index, bad.count), platform::ArgumentException);
        }
        // The range is checked before anything is erased.
        EXPECT_EQ(StringHelper::ToString(list), "adef");
    }
}

}  // namespace
}  // namespace Net::Helper
