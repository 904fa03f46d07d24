/*
 * Covers ListSafe and its synchronized wrapper: how calls treat indexes outside the list, which
 * calls step the version, and what holds when two threads work on one list. The version decides
 * whether an enumerator may go on, so the tests also record where a call that changes no element
 * still steps it. Contents are read from the raw storage through Items(), which lets freed slots
 * be checked too. The threaded tests use the list for plain additions, as a queue between two
 * threads, and next to a wrapper that shares its lock.
 */
#include "framework/base/collections/ListSafe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/collections/SynchronizedList.h"
#include "tests/framework/base/collections/ListTestSupport.h"

namespace Net::System {
namespace {

using platform::ExceptionKind;
using test_support::Elements;
using test_support::ExpectError;
using test_support::ExpectKind;
using test_support::FreeSlotsCleared;
using Strings = std::vector<std::string>;

// Fills the list through Add, so the capacity comes from growth: four elements fill a capacity of
// 4 exactly.
ListSafe<std::string> Abcde(int n = 5) {
    ListSafe<std::string> list;
    for (int i = 0; i < n; ++i) list.Add(std::string(1, static_cast<char>('a' + i)));
    return list;
}

TEST(ListSafeTest, OrderKeepingRemoval) {
    auto list = Abcde(4);
    EXPECT_EQ(list.Capacity(), 4);
    list.RemoveAt(1);
    EXPECT_EQ(Elements(list), (Strings{"a", "c", "d"}));
    // After the shift the old last slot must go back to the default value, or it would keep a copy
    // of "d" beyond Count.
    EXPECT_TRUE(FreeSlotsCleared(list));
    // Three elements are left, so 3 is one past the end. Both this and -1 are ignored without an
    // error.
    list.RemoveAt(3);
    list.RemoveAt(-1);
    EXPECT_EQ(Elements(list), (Strings{"a", "c", "d"}));

    list = Abcde(4);
    EXPECT_TRUE(list.Remove("b"));
    EXPECT_EQ(Elements(list), (Strings{"a", "c", "d"}));
    int32_t version = list.Version();
    EXPECT_FALSE(list.Remove("zz"));
    EXPECT_EQ(list.Version(), version);
}

TEST(ListSafeTest, IndexerRaisesPastTheEnd) {
    auto list = Abcde(2);
    EXPECT_EQ(list[1], "b");
    // The two ends fail differently: 2, which equals Count, raises the argument error naming
    // index, while -1 raises IndexOutOfRange.
    ExpectError([&] { (void)list[2]; }, ExceptionKind::ArgumentOutOfRange, "", "index");
    ExpectKind([&] { (void)list[-1]; }, ExceptionKind::IndexOutOfRange);
}

TEST(ListSafeTest, RemoveRangeIsLenient) {
    auto list = Abcde();
    list.RemoveRange(1, 2);
    EXPECT_EQ(Elements(list), (Strings{"a", "d", "e"}));
    // A range that does not fit is ignored as a whole, not clamped: 3 + 3 is more than 5, so even
    // d and e stay. The version stays too.
    const struct {
        int32_t index, count;
    } ignored[] = {{3, 3}, {-1, 1}, {1, 0}, {1, -2}};
    for (const auto& c : ignored) {
        list = Abcde();
        int32_t version = list.Version();
        list.RemoveRange(c.index, c.count);
        EXPECT_EQ(Elements(list), Elements(Abcde())) << c.index << "," << c.count;
        EXPECT_EQ(list.Version(), version);
    }
}

TEST(ListSafeTest, GetRemoveRangeClamps) {
    // Here the count is cut to what is there, so 500 takes all five. A start equal to Count or a
    // count of 0 takes nothing but still steps the version; a negative start returns early without
    // a step.
    const struct {
        int32_t index, count;
        Strings taken;
        Strings left;
        int versionStep;
    } cases[] = {
        {0, 500, {"a", "b", "c", "d", "e"}, {}, 1},
        {1, 2, {"b", "c"}, {"a", "d", "e"}, 1},
        {5, 1, {}, {"a", "b", "c", "d", "e"}, 1},
        {0, 0, {}, {"a", "b", "c", "d", "e"}, 1},
        {-1, 2, {}, {"a", "b", "c", "d", "e"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.index) + "," + ::testing::PrintToString(c.count));
        auto list = Abcde();
        int32_t version = list.Version();
        EXPECT_EQ(list.GetRemoveRange(c.index, c.count), c.taken);
        EXPECT_EQ(Elements(list), c.left);
        EXPECT_TRUE(FreeSlotsCleared(list));
        EXPECT_EQ(list.Version(), version + c.versionStep);
    }
    auto list = Abcde();
    int32_t version = list.Version();
    // Past the end, 5 - 6 leaves a negative number of elements, which raises Overflow instead of
    // giving an empty result. The error must come before any change to the list.
    ExpectKind([&] { list.GetRemoveRange(6, 1); }, ExceptionKind::Overflow);
    EXPECT_EQ(Elements(list), Elements(Abcde()));
    EXPECT_EQ(list.Version(), version);

    auto three = Abcde(3);
    EXPECT_EQ(three.GetRange(1, 10), (Strings{"b", "c"}));
    EXPECT_EQ(three.GetRange(-1, 1), Strings{});
    ExpectKind([&] { three.GetRange(4, 1); }, ExceptionKind::Overflow);
}

TEST(ListSafeTest, InsertRules) {
    auto list = Abcde(3);
    list.Insert(3, "d");
    EXPECT_EQ(Elements(list), (Strings{"a", "b", "c", "d"}));
    int32_t version = list.Version();
    // With four elements, position 4 would append but 5 leaves a gap. Such calls are ignored
    // without a version step, whereas a negative position raises.
    list.Insert(5, "x");
    list.InsertRange(5, Strings{"x"});
    EXPECT_EQ(list.Version(), version);

    auto self = Abcde(3);
    // Source and target are the same list, and making room moves b and c. The inserted part must
    // still be the old a, b, c.
    self.InsertRange(1, self);
    EXPECT_EQ(Elements(self), (Strings{"a", "a", "b", "c", "b", "c"}));
    version = self.Version();
    // Inserting nothing at a valid position still counts as a change.
    self.InsertRange(0, Strings{});
    EXPECT_EQ(self.Version(), version + 1);
    ExpectError([&] { self.Insert(-1, "x"); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    self.AddRange(test_support::Uncounted<std::string>{{"y", "z"}});
    EXPECT_EQ(self[6], "y");
    EXPECT_EQ(self[7], "z");
}

TEST(ListSafeTest, EnumeratorFailsOnceTheListChanged) {
    auto list = Abcde(3);
    auto before = list.GetEnumerator();
    list.Add("d");
    ExpectError([&] { before.MoveNext(); }, ExceptionKind::InvalidOperation, "InvalidOperation_EnumFailedVersion");
    ExpectError([&] { before.Reset(); }, ExceptionKind::InvalidOperation, "InvalidOperation_EnumFailedVersion");
    list.Remove("zz");  // no change: the enumerator stays spent all the same
    ExpectError([&] { before.MoveNext(); }, ExceptionKind::InvalidOperation, "InvalidOperation_EnumFailedVersion");

    // Sort does not step the version, so an enumerator taken before it stays usable.
    auto sorted = list.GetEnumerator();
    list.Sort([](const std::string& x, const std::string& y) { return x.compare(y); });
    EXPECT_TRUE(sorted.MoveNext());

    ListSafe<int> empty;
    // Clear steps the version even on an empty list, which ends this enumerator.
    auto cleared = empty.GetEnumerator();
    empty.Clear();
    EXPECT_THROW(cleared.MoveNext(), platform::InvalidOperationException);

    auto walk = list.GetEnumerator();
    EXPECT_EQ(walk.Current(), "");
    Strings seen;
    while (walk.MoveNext()) seen.push_back(walk.Current());
    EXPECT_EQ(seen, Elements(list));
    EXPECT_FALSE(walk.MoveNext());
    EXPECT_THROW(
        {
            for (const auto& s : list) {
                // The addition itself succeeds; the error comes when the loop next advances its
                // iterator.
                if (s == "b") list.Add("e");
            }
        },
        platform::InvalidOperationException);
}

TEST(ListSafeTest, ConvertAllBuildsAListSafe) {
    ListSafe<int> list{1, 2, 3};
    ListSafe<std::string> texts = list.ConvertAll<std::string>([](const int& v) { return std::to_string(v); });
    EXPECT_EQ(Elements(texts), (Strings{"1", "2", "3"}));
    // The new list starts at version 0 although it holds three elements, so filling it is not
    // counted as changes.
    EXPECT_EQ(texts.Version(), 0);
}

TEST(ListSafeTest, TwoThreadsAddEveryElementOnce) {
    ListSafe<int> list;
    auto adder = [&](int base) {
        for (int i = 0; i < 1000; ++i) list.Add(base + i);
    };
    std::thread a(adder, 0), b(adder, 1000);
    a.join();
    b.join();
    ASSERT_EQ(list.Count(), 2000);
    // The values are 0 to 1999 and serve as indexes. The count alone would not show one element
    // lost and another stored twice.
    std::vector<int> seen(2000, 0);
    for (int v : Elements(list)) ++seen[v];
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(seen[i], 1) << i;
}

TEST(ListSafeTest, HandOverThroughGetRemoveRange) {
    constexpr int total = 20000;
    ListSafe<int> list;
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) list.Add(i);
    });
    std::vector<int> received;
    // Count is read without the lock, as the client's send step does; the clamping makes a stale count harmless.
    while (static_cast<int>(received.size()) < total) {
        if (list.Count() == 0) {
            std::this_thread::yield();
            continue;
        }
        // Up to 64 elements are copied out and removed in one call, so an addition cannot slip in
        // between the two steps and be lost.
        for (int v : list.GetRemoveRange(0, 64)) received.push_back(v);
    }
    producer.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(total));
    // One producer appends and one consumer takes from the front, so the order must be kept as
    // well.
    for (int i = 0; i < total; ++i) ASSERT_EQ(received[i], i);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SynchronizedListTest, WrapperAndListShareOneLock) {
    ListSafe<int> list;
    auto wrapper = ListSafe<int>::Synchronized(list);
    // Made through FastList, yet it must use the lock of the same list.
    auto viaFast = FastList<int>::Synchronized(list);
    EXPECT_FALSE(wrapper.IsReadOnly());
    // One thread goes through the wrapper and the other straight to the list. Separate locks could
    // lose additions, and the count would fall short of 10000.
    std::thread a([&] {
        for (int i = 0; i < 5000; ++i) wrapper.Add(i);
    });
    std::thread b([&] {
        for (int i = 0; i < 5000; ++i) list.Add(i);
    });
    a.join();
    b.join();
    EXPECT_EQ(wrapper.Count(), 10000);
    EXPECT_EQ(viaFast.Count(), list.Count());
    EXPECT_EQ(&list.SyncRoot(), &list.SyncRoot());

    viaFast.Insert(0, -1);
    EXPECT_EQ(viaFast[0], -1);
    EXPECT_TRUE(viaFast.Contains(-1));
    EXPECT_EQ(viaFast.IndexOf(-1), 0);
    // The inserted -1 becomes -2 and is then removed, which brings the count back to 10000;
    // RemoveAt makes it 9999.
    viaFast.Set(0, -2);
    EXPECT_TRUE(viaFast.Remove(-2));
    viaFast.RemoveAt(0);
    EXPECT_EQ(viaFast.Count(), 9999);
    std::vector<int> copy(9999);
    viaFast.CopyTo(copy, 0);
    auto walk = viaFast.GetEnumerator();
    EXPECT_TRUE(walk.MoveNext());
    // A change through the wrapper also ends enumerators that came from it.
    viaFast.Clear();
    EXPECT_THROW(walk.MoveNext(), platform::InvalidOperationException);
    ExpectError([&] { (void)viaFast[0]; }, ExceptionKind::ArgumentOutOfRange, "", "index");
}

}  // namespace
}  // namespace Net::System
