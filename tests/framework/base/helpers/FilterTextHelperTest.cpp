#include "framework/base/helpers/FilterTextHelper.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace Net::Helper {
namespace {

// The word tree is process-wide and only grows, so every case here runs against this one word list.
class FilterTextHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::once_flag once;
        std::call_once(once, [] {
            FilterTextHelper::Init({"xy", "xyz", "pqr", "坏蛋"});
            FilterTextHelper::AddText("");  // ignored
        });
    }

    static std::string Filter(const std::string& text, int32_t containCount, int32_t& filterLen) {
        return FilterTextHelper::FilterText(text, containCount, filterLen);
    }
};

TEST_F(FilterTextHelperTest, ContainsWithAnyCharactersBetweenTheLetters) {
    struct Case {
        const char* text;
        bool contains;
    };
    const Case cases[] = {
        {"xy", true},     {"a x b y c", true}, {"x.........y", true}, {"yx", false},  {"x", false},
        {"xz", false},    {"pq", false},       {"p-q-r", true},       {"rqp", false}, {"", false},
        {"坏人蛋", true}, {"蛋坏", false},     {"hello", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterTextHelper::ContainsFilterText(c.text), c.contains) << c.text;
}

TEST_F(FilterTextHelperTest, FilterMasksEveryOccurrenceOfTheCollectedCharacters) {
    struct Case {
        const char* text;
        int32_t containCount;
        const char* masked;
        int32_t filterLen;
    };
    const Case cases[] = {
        // xy ends first, so the z of xyz is not collected.
        {"xyz", 0, "**z", 2},
        // Every x and y of the text is masked; filterLen counts the collected positions.
        {"xaxy", 0, "*a**", 2},
        // After the hit the search keeps collecting children of the node where it was found.
        {"xyy", 0, "***", 3},
        {"x y!", 0, "* *!", 2},
        // Two letters of a three-letter word, masked only when two positions are enough.
        {"pq", 2, "**", 2},
        {"pq", 0, "pq", 0},
        {"pq", 3, "pq", 0},
        {"yxq", 1, "y*q", 1},
        {"hello", 0, "hello", 0},
        {"", 0, "", 0},
        {"坏人蛋", 0, "*人*", 2},
    };
    for (const Case& c : cases) {
        int32_t filterLen = -1;
        EXPECT_EQ(Filter(c.text, c.containCount, filterLen), c.masked) << c.text;
        EXPECT_EQ(filterLen, c.filterLen) << c.text;
    }
}

TEST(FilterTextTreeTest, FilterForAndSearchOnAnOwnTree) {
    FilterText root;
    FilterTextHelper::FilterFor(root, u"-ab", 1);  // inserts "ab"
    FilterTextHelper::FilterFor(root, u"ab", 5);   // index outside the text: nothing
    ASSERT_NE(root.Find(u'a'), nullptr);
    EXPECT_EQ(root.Find(u'-'), nullptr);
    EXPECT_TRUE(root.Find(u'a')->Find(u'b')->wordEnd);
    EXPECT_FALSE(root.Find(u'a')->wordEnd);

    std::vector<int32_t> positions;
    int32_t count = 0;
    FilterTextHelper::SearchFilterText(root, u"zazbab", 0, positions, count);
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(count, 2);
    positions.clear();
    count = 0;
    FilterTextHelper::SearchFilterText(root, u"zazbab", 2, positions, count);
    EXPECT_EQ(positions, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace Net::Helper
