/*
 * Pins down the behaviour of FastList, a growable array whose rules differ in places from what a
 * reader may expect. Most tests build a small list, make one call and then compare the elements,
 * the capacity and the version, a counter that many changes raise but some leave alone. Invalid
 * arguments are checked by exception kind and, through ExpectError, by message and parameter name
 * as well. FreeSlotsCleared is asked after removals, since slots behind the last element must not
 * keep old values.
 */
#include "framework/base/collections/FastList.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tests/framework/base/collections/ListTestSupport.h"

namespace Net::System {
namespace {

using platform::ExceptionKind;
using test_support::Elements;
using test_support::ExpectError;
using test_support::ExpectKind;
using test_support::FreeSlotsCleared;
using Strings = std::vector<std::string>;

// Builds a list of the first n letters. Elements go in one at a time, so the capacity follows
// normal growth: four letters fill it exactly and five bring it to 8.
FastList<std::string> Abcde(int n = 5) {
    FastList<std::string> list;
    for (int i = 0; i < n; ++i) list.Add(std::string(1, static_cast<char>('a' + i)));
    return list;
}

TEST(FastListTest, GrowthAndAddIndex) {
    FastList<int> list;
    EXPECT_EQ(list.Capacity(), 0);
    // The first add allocates 4 slots, and a full array doubles: the fifth element brings 8, the
    // ninth 16.
    const int expectedCapacity[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i) {
        list.Add(i);
        EXPECT_EQ(list.Capacity(), expectedCapacity[i]) << i;
    }
    FastList<int> three{1, 2, 3};
    int32_t index = -1;
    three.Add(4, index);
    EXPECT_EQ(index, 3);
    ExpectError([] { FastList<int> bad(-1); }, ExceptionKind::ArgumentOutOfRange, "", "capacity");
}

// Reading at or past the end yields a default value, while a write there throws. Negative indexes
// throw in both cases.
TEST(FastListTest, LenientReadsAndCheckedWrites) {
    FastList<std::shared_ptr<int>> refs;
    refs.Add(std::make_shared<int>(1));
    // Slot 1 lies inside the allocated capacity of 4 and slot 100 far outside it; both must read
    // as null.
    EXPECT_EQ(refs[1], nullptr);
    EXPECT_EQ(refs[100], nullptr);

    struct Record {
        int a = 0;
        float b = 0;
        bool operator==(const Record&) const = default;
    };
    FastList<Record> records;
    records.Add(Record{1, 2});
    EXPECT_EQ(records[1], Record{});

    auto list = Abcde(3);
    ExpectError([&] { list.Set(3, "x"); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    // A negative index fails with a different exception kind than an index at Count, so callers
    // that catch one kind will not get the other.
    ExpectKind([&] { list.Set(-1, "x"); }, ExceptionKind::IndexOutOfRange);
    ExpectKind([&] { (void)list[-1]; }, ExceptionKind::IndexOutOfRange);
    int32_t version = list.Version();
    list.Set(1, "x");
    EXPECT_EQ(Elements(list), (Strings{"a", "x", "c"}));
    EXPECT_EQ(list.Version(), version + 1);
}

// Removal fills the hole with the last element instead of shifting, so order is lost: taking index
// 1 from a, b, c, d gives a, d, c. An index of -1 or Count is ignored without an error.
TEST(FastListTest, RemoveAtSwapsWithLast) {
    const struct {
        int32_t index;
        Strings after;
    } cases[] = {
        {1, {"a", "d", "c"}}, {3, {"a", "b", "c"}}, {0, {"d", "b", "c"}}, {4, {"a", "b", "c", "d"}},
        {-1, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        auto list = Abcde(4);
        int32_t version = list.Version();
        list.RemoveAt(c.index);
        EXPECT_EQ(Elements(list), c.after) << c.index;
        EXPECT_TRUE(FreeSlotsCleared(list));
        // Three remaining elements mean that something was removed, and only then may the version
        // move.
        EXPECT_EQ(list.Version(), version + (c.after.size() == 3 ? 1 : 0));
    }
    auto list = Abcde(4);
    EXPECT_TRUE(list.Remove("b"));
    EXPECT_EQ(Elements(list), (Strings{"a", "d", "c"}));
    EXPECT_FALSE(list.Remove("zz"));
}

// Unlike RemoveAt, this shifts the tail down, so d and e keep their order after b and c are gone.
TEST(FastListTest, RemoveRangeKeepsOrder) {
    auto list = Abcde();
    list.RemoveRange(1, 2);
    EXPECT_EQ(Elements(list), (Strings{"a", "d", "e"}));
    EXPECT_TRUE(FreeSlotsCleared(list));

    list = Abcde();
    int32_t version = list.Version();
    // 3 + 3 goes past the 5 elements, and the range is refused rather than clamped. A zero or
    // negative count at a valid index does nothing.
    ExpectError([&] { list.RemoveRange(3, 3); }, ExceptionKind::Argument, "Argument_InvalidOffLen");
    list.RemoveRange(1, 0);
    list.RemoveRange(1, -2);
    ExpectError([&] { list.RemoveRange(-1, 1); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    EXPECT_EQ(Elements(list), Elements(Abcde()));
    EXPECT_EQ(list.Version(), version);
}

// The requested range is cut to what exists: index 3 with count 10 takes only d and e. Bad indexes
// and counts return an empty result instead of throwing, and an empty result leaves the version
// alone.
TEST(FastListTest, GetRemoveRangeClamps) {
    const struct {
        int32_t index;
        int32_t count;
        Strings taken;
        Strings left;
    } cases[] = {
        {0, 500, {"a", "b", "c", "d", "e"}, {}},
        {1, 2, {"b", "c"}, {"a", "d", "e"}},
        {3, 10, {"d", "e"}, {"a", "b", "c"}},
        {5, 1, {}, {"a", "b", "c", "d", "e"}},
        {9, 1, {}, {"a", "b", "c", "d", "e"}},
        {0, 0, {}, {"a", "b", "c", "d", "e"}},
        {-1, 2, {}, {"a", "b", "c", "d", "e"}},
        {1, -2, {}, {"a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.index) + "," + ::testing::PrintToString(c.count));
        auto list = Abcde();
        int32_t version = list.Version();
        EXPECT_EQ(list.GetRemoveRange(c.index, c.count), c.taken);
        EXPECT_EQ(Elements(list), c.left);
        EXPECT_TRUE(FreeSlotsCleared(list));
        EXPECT_EQ(list.Version(), version + (c.taken.empty() ? 0 : 1));
    }
}

TEST(FastListTest, GetRange) {
    auto list = Abcde(3);
    EXPECT_EQ(list.GetRange(1, 10), (Strings{"b", "c"}));
    EXPECT_EQ(list.GetRange(3, 1), Strings{});
    EXPECT_EQ(list.GetRange(-1, 1), Strings{});
    // Index 3 equals Count and gives an empty result, but one step further leaves 3 - 4 = -1
    // elements, and that raises Overflow.
    ExpectKind([&] { list.GetRange(4, 1); }, ExceptionKind::Overflow);
    EXPECT_EQ(Elements(list), (Strings{"a", "b", "c"}));
}

TEST(FastListTest, InsertAndInsertRange) {
    auto list = Abcde(3);
    // The source is the list being changed. Its elements must be inserted as they were before the
    // shift: a, then a, b, c, then the rest b, c.
    list.InsertRange(1, list);
    EXPECT_EQ(Elements(list), (Strings{"a", "a", "b", "c", "b", "c"}));

    // Inserting at the front and at the end are the two edges of self-insertion, with nothing
    // before or nothing after the gap.
    for (int32_t at : {0, 3}) {
        auto self = Abcde(3);
        self.InsertRange(at, self);
        EXPECT_EQ(Elements(self), (Strings{"a", "b", "c", "a", "b", "c"})) << at;
    }

    list = Abcde(3);
    int32_t version = list.Version();
    // With 3 elements, index 4 lies past the end and both inserts are silently dropped. Index 3
    // equals Count and appends.
    list.Insert(4, "x");
    list.InsertRange(4, Strings{"x"});
    EXPECT_EQ(list.Version(), version);
    list.Insert(3, "d");
    EXPECT_EQ(Elements(list), (Strings{"a", "b", "c", "d"}));

    // A counted source goes in as one block; an uncounted one element by element, one increment each.
    list = Abcde(2);
    version = list.Version();
    list.InsertRange(1, Strings{"x", "y"});
    EXPECT_EQ(Elements(list), (Strings{"a", "x", "y", "b"}));
    EXPECT_EQ(list.Version(), version + 1);
    test_support::Uncounted<std::string> onlyInput{{"p", "q"}};
    version = list.Version();
    list.InsertRange(0, onlyInput);
    EXPECT_EQ(Elements(list), (Strings{"p", "q", "a", "x", "y", "b"}));
    // The three steps are one for p, one for q and one more for the call. The empty insert below
    // still adds one.
    EXPECT_EQ(list.Version(), version + 3);
    version = list.Version();
    list.InsertRange(0, Strings{});
    EXPECT_EQ(list.Version(), version + 1);
}

// The list is full, so a check made after growing would leave a capacity of 8 behind even though
// the insert failed.
TEST(FastListTest, NegativeInsertIndexFailsBeforeAnythingChanges) {
    auto list = Abcde(4);  // full: an insert would grow it
    ExpectError([&] { list.Insert(-1, "x"); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    ExpectError([&] { list.InsertRange(-1, Strings{"x"}); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(Elements(list), (Strings{"a", "b", "c", "d"}));
    list.InsertRange(-1, Strings{});  // an empty source raises nothing
}

TEST(FastListTest, ItemsCapacityAndTrim) {
    FastList<int> list(10);
    for (int i = 0; i < 9; ++i) list.Add(i);
    // With 9 of 10 slots used the list counts as full enough and keeps its array. After one
    // removal, 8 of 10 is low enough to shrink to exactly 8.
    list.TrimExcess();
    EXPECT_EQ(list.Capacity(), 10);
    list.RemoveAt(8);
    list.TrimExcess();
    EXPECT_EQ(list.Capacity(), 8);
    ExpectError([&] { list.SetCapacity(7); }, ExceptionKind::ArgumentOutOfRange, "", "value");
    ExpectError([&] { list.SetItems(std::vector<int>(7)); }, ExceptionKind::ArgumentOutOfRange, "", "value");
    int32_t version = list.Version();
    // SetItems swaps the storage but not the count: only the first 8 values belong to the list,
    // and the last two are spare slots. An array shorter than Count is refused above, as is such a
    // capacity.
    list.SetItems(std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 0, 0});
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_EQ(list.Version(), version);
    list.Clear();
    // Clear has to come first, because the capacity may not drop below Count.
    list.SetCapacity(0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(FastListTest, ChangeCounterRules) {
    FastList<int> list;
    // Clearing raises the version even when the list is already empty.
    list.Clear();
    EXPECT_EQ(list.Version(), 1);
    list.AddRange(std::vector<int>{3, 1, 2});
    int32_t version = list.Version();
    list.Sort([](const int& x, const int& y) { return x - y; });
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3}));
    // Sorting with a comparison function reorders the elements without touching the version, so
    // code that watches the counter does not see it. Sort without arguments and Reverse add one
    // each.
    EXPECT_EQ(list.Version(), version);
    list.Sort();
    list.Reverse();
    EXPECT_EQ(list.Version(), version + 2);
    EXPECT_EQ(Elements(list), (std::vector<int>{3, 2, 1}));
    ExpectError([&] { list.Sort(Comparison<int>{}); }, ExceptionKind::ArgumentNull, "", "match");
}

TEST(FastListTest, RemoveAll) {
    FastList<int> list{1, 2, 3, 4, 5, 6};
    int32_t version = list.Version();
    EXPECT_EQ(list.RemoveAll([](const int& v) { return v > 10; }), 0);
    EXPECT_EQ(list.Version(), version);
    int calls = 0;
    // The predicate runs once per element, which matters when it has side effects. The three
    // removals count as a single change, and the survivors keep their order.
    EXPECT_EQ(list.RemoveAll([&](const int& v) { return ++calls, v % 2 == 0; }), 3);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(FreeSlotsCleared(list));
    EXPECT_EQ(list.Version(), version + 1);
    ExpectError([&] { list.RemoveAll(nullptr); }, ExceptionKind::ArgumentNull, "", "match");
}

TEST(FastListTest, ForEachStopsAfterAChange) {
    FastList<int> list{1, 2, 3};
    std::vector<int> seen;
    ExpectError(
        [&] {
            // The version is compared between callbacks, so the callback that makes the change
            // still completes and the error comes before 3 is visited.
            list.ForEach([&](const int& v) {
                seen.push_back(v);
                if (v == 2) list.Add(9);
            });
        },
        ExceptionKind::InvalidOperation, "InvalidOperation_EnumFailedVersion");
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    ExpectError([&] { list.ForEach(nullptr); }, ExceptionKind::ArgumentNull, "", "match");
}

TEST(FastListTest, EnumeratorFollowsTheLiveList) {
    FastList<int> list{1, 2, 3, 4};
    std::vector<int> seen;
    // Unlike ForEach, the enumerator tolerates changes and walks by position. The list goes from
    // 1, 2, 3, 4 to 1, 4, 3 and then 1, 4, 3, 5, so the value 4 is skipped.
    for (auto e = list.GetEnumerator(); e.MoveNext();) {
        seen.push_back(e.Current());
        if (e.Current() == 2) list.RemoveAt(1);  // 4 moves into slot 1, already passed
        if (e.Current() == 3) list.Add(5);       // appended elements are visited
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5}));

    auto e = list.GetEnumerator();
    // Current gives the default value before the first MoveNext and again after the last element,
    // so 0 alone does not prove that an element was read.
    EXPECT_EQ(e.Current(), 0);
    while (e.MoveNext()) {
    }
    EXPECT_EQ(e.Current(), 0);
    e.Reset();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);

    std::vector<int> ranged;
    for (int v : list) ranged.push_back(v);
    EXPECT_EQ(ranged, Elements(list));
}

TEST(FastListTest, SearchArgumentChecks) {
    FastList<int> list{5, 6, 7, 6};
    EXPECT_EQ(list.IndexOf(6), 1);
    EXPECT_EQ(list.IndexOf(6, 2), 3);
    // Only slot 2, holding 7, is searched. LastIndexOf with start 2 walks backwards instead and
    // finds the 6 in slot 1.
    EXPECT_EQ(list.IndexOf(6, 2, 1), -1);
    EXPECT_EQ(list.LastIndexOf(6), 3);
    EXPECT_EQ(list.LastIndexOf(6, 2), 1);
    EXPECT_TRUE(list.Contains(7));
    EXPECT_EQ(list.FindIndex([](const int& v) { return v == 7; }), 2);
    EXPECT_EQ(list.FindLastIndex([](const int& v) { return v == 6; }), 3);
    EXPECT_EQ(list.Find([](const int& v) { return v > 5; }), 6);
    // A failed find returns the default value, which cannot be told from a stored 0.
    EXPECT_EQ(list.FindLast([](const int& v) { return v > 100; }), 0);
    EXPECT_EQ(list.FindAll([](const int& v) { return v == 6; }), (std::vector<int>{6, 6}));
    EXPECT_TRUE(list.TrueForAll([](const int& v) { return v >= 5; }));

    // Each row breaks one argument rule on the list 5, 6, 7, 6. Backward searches need a start on
    // an existing slot, so 4 is already too far, and from slot 1 only two elements can be covered,
    // so a count of 3 fails. Ranges that run past the end, such as 2 + 3 > 4, report the offset
    // message without a parameter name.
    const struct {
        const char* name;
        std::function<void()> call;
        ExceptionKind kind;
        const char* message;
        const char* param;
    } errors[] = {
        {"IndexOf past Count", [&] { list.IndexOf(6, 5); }, ExceptionKind::ArgumentOutOfRange, "", "index"},
        {"IndexOf negative", [&] { list.IndexOf(6, -1); }, ExceptionKind::ArgumentOutOfRange, "", "index"},
        {"IndexOf count", [&] { list.IndexOf(6, 2, 3); }, ExceptionKind::ArgumentOutOfRange, "", "count"},
        {"LastIndexOf at Count", [&] { list.LastIndexOf(6, 4); }, ExceptionKind::ArgumentOutOfRange, "", "index"},
        {"LastIndexOf count", [&] { list.LastIndexOf(6, 1, 3); }, ExceptionKind::ArgumentOutOfRange, "", "count"},
        {"FindIndex start", [&] { list.FindIndex(5, 0, [](const int&) { return true; }); },
         ExceptionKind::ArgumentOutOfRange, "", "startIndex"},
        {"FindIndex null", [&] { list.FindIndex(nullptr); }, ExceptionKind::ArgumentNull, "", "match"},
        {"FindLastIndex start", [&] { list.FindLastIndex(4, 1, [](const int&) { return true; }); },
         ExceptionKind::ArgumentOutOfRange, "", "startIndex"},
        {"FindLastIndex count", [&] { list.FindLastIndex(1, 3, [](const int&) { return true; }); },
         ExceptionKind::ArgumentOutOfRange, "", "count"},
        {"BinarySearch range", [&] { list.BinarySearch(2, 3, 6, nullptr); }, ExceptionKind::Argument,
         "Argument_InvalidOffLen", ""},
        {"Reverse index", [&] { list.Reverse(-1, 1); }, ExceptionKind::ArgumentOutOfRange, "", "index"},
        {"Sort count", [&] { list.Sort(0, -1, nullptr); }, ExceptionKind::ArgumentOutOfRange, "", "count"},
        {"CopyTo range", [&] { std::vector<int> a(9); list.CopyTo(3, a, 0, 2); }, ExceptionKind::Argument,
         "Argument_InvalidOffLen", ""},
        {"CopyTo room", [&] { std::vector<int> a(3); list.CopyTo(a); }, ExceptionKind::Argument,
         "Arg_ArrayPlusOffTooSmall", ""},
        {"CopyTo arrayIndex", [&] { std::vector<int> a(9); list.CopyTo(a, -1); },
         ExceptionKind::ArgumentOutOfRange, "", "arrayIndex"},
        {"ConvertAll null", [&] { list.ConvertAll<int>(nullptr); }, ExceptionKind::ArgumentNull, "", "converter"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.name);
        ExpectError(e.call, e.kind, e.message, e.param);
    }
    // Kept out of the table because a negative start raises another exception kind here, and only
    // the kind is checked.
    ExpectKind([&] { list.FindIndex(-1, 2, [](const int&) { return true; }); }, ExceptionKind::IndexOutOfRange);
    FastList<int> empty;
    // An empty list answers -1 before the start and count are checked, so even a count of -5
    // passes.
    EXPECT_EQ(empty.LastIndexOf(1, -1, -5), -1);
    EXPECT_EQ(empty.FindLastIndex([](const int&) { return true; }), -1);
}

TEST(FastListTest, SortSearchCopyConvert) {
    FastList<int> list{4, 1, 3, 2};
    list.Sort();
    EXPECT_EQ(list.BinarySearch(3), 2);
    // A missing value returns the complement of the position where it would go: 0 belongs at index
    // 0 and 9 after all four elements, at index 4. The result is therefore negative even for
    // position 0.
    EXPECT_EQ(list.BinarySearch(0), ~0);
    EXPECT_EQ(list.BinarySearch(9), ~4);
    struct Descending : IComparer<int> {
        int32_t Compare(const int& x, const int& y) const override { return y - x; }
    } descending;
    list.Sort(descending);
    EXPECT_EQ(Elements(list), (std::vector<int>{4, 3, 2, 1}));
    // An inconsistent comparer leaves the elements in some order, never outside the list.
    list.Sort([](const int&, const int&) { return 1; });
    EXPECT_EQ(list.Count(), 4);

    // The -1 fill shows that only slots 2 to 4 are written.
    std::vector<int> target(6, -1);
    FastList<int> sorted{1, 2, 3};
    sorted.CopyTo(target, 2);
    EXPECT_EQ(target, (std::vector<int>{-1, -1, 1, 2, 3, -1}));
    auto texts = sorted.ConvertAll<std::string>([](const int& v) { return std::to_string(v * 10); });
    EXPECT_EQ(Elements(texts), (Strings{"10", "20", "30"}));
    // The converted list is allocated for exactly the 3 elements, not for the usual first step of
    // 4.
    EXPECT_EQ(texts.Capacity(), 3);
    EXPECT_EQ(sorted.ToArray(), (std::vector<int>{1, 2, 3}));
}

// A source that knows its size gets an array of exactly that size, and filling it does not count
// as a change. The uncounted source is added piece by piece, so 5 elements end in the growth step
// of 8.
TEST(FastListTest, ConstructionFromCollections) {
    FastList<int> counted(std::vector<int>{1, 2, 3});
    EXPECT_EQ(counted.Capacity(), 3);
    EXPECT_EQ(counted.Version(), 0);
    test_support::Uncounted<int> uncounted{{1, 2, 3, 4, 5}};
    FastList<int> grown(uncounted);
    EXPECT_EQ(grown.Count(), 5);
    EXPECT_EQ(grown.Capacity(), 8);
    FastList<int> empty(std::vector<int>{});
    EXPECT_EQ(empty.Capacity(), 0);
}

}  // namespace
}  // namespace Net::System
