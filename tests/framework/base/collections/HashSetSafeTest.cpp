/*
 * Pins down what callers of HashSetSafe can observe: slot order, version steps, bucket counts, set
 * algebra, serialization and locking. Most expected values follow from the storage: elements sit
 * in slots, a removed element's slot is reused by a later Add, and enumeration goes by slot. Set
 * operations are compared with the standard algorithms on std::set for three kinds of argument,
 * and TextComparer adds sets whose comparers differ. The last tests change a set from two threads
 * and from inside its own comparer.
 */
#include "framework/base/collections/HashSetSafe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <forward_list>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/collections/HashSetSafeDebugView.h"
#include "framework/base/helpers/ArrayExtend.h"

namespace Net::System {
namespace {

using IntSet = HashSetSafe<int>;

// Compares texts with or without letter case; two comparers are equal when their modes are.
struct TextComparer {
    bool ignoreCase = false;

    static std::string Fold(const std::string& s) {
        std::string folded = s;
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char first.
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return folded;
    }
    bool Equals(const std::string& a, const std::string& b) const {
        return ignoreCase ? Fold(a) == Fold(b) : a == b;
    }
    // The hash must fold case in the same mode as Equals. With ignoreCase set, "a" and "A" are
    // equal, and different hash codes would let both into one set.
    int32_t GetHashCode(const std::string& s) const {
        return static_cast<int32_t>(std::hash<std::string>{}(ignoreCase ? Fold(s) : s));
    }
    bool operator==(const TextComparer&) const = default;
};
using TextSet = HashSetSafe<std::string, TextComparer>;

// Keeps the enumeration order, for tests about which slot an element took.
std::vector<int> Elements(const IntSet& set) {
    std::vector<int> out;
    for (int v : set) out.push_back(v);
    return out;
}

// Drops the enumeration order, for tests that care about membership alone.
std::vector<int> Sorted(const IntSet& set) {
    auto out = Elements(set);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(HashSetSafeTest, ANewSetHasNoArraysUntilTheFirstAddition) {
    IntSet set;
    EXPECT_EQ(set.BucketCount(), 0);
    EXPECT_FALSE(set.Contains(1));
    EXPECT_FALSE(set.Remove(1));
    int found = 9;
    EXPECT_FALSE(set.TryGetValue(1, found));
    // A miss overwrites the output with the default value, so the 9 does not survive.
    EXPECT_EQ(found, 0);
    EXPECT_EQ(set.Version(), 0);
    EXPECT_TRUE(set.Add(1));
    EXPECT_EQ(set.BucketCount(), 3);
    EXPECT_THROW(IntSet(-1), platform::ArgumentOutOfRangeException);
    // Capacity 0 creates no arrays, whereas a positive capacity is rounded up to a prime: 10
    // becomes 11.
    EXPECT_EQ(IntSet(0).BucketCount(), 0);
    EXPECT_EQ(IntSet(10).BucketCount(), 11);
}

TEST(HashSetSafeTest, FreedSlotsAreReusedAndTheLastRemovalResetsTheEnd) {
    IntSet set;
    for (int v : {1, 2, 3}) set.Add(v);
    EXPECT_EQ(Elements(set), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(set.Remove(1));
    // LastIndex is one past the highest slot in use so far, not the count: two elements remain,
    // but slot 2 is still taken.
    EXPECT_EQ(set.LastIndex(), 3);
    set.Add(4);  // takes slot 0: enumeration order is not insertion order
    EXPECT_EQ(Elements(set), (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(set.LastIndex(), 3);

    // This frees slots 0, 1 and 2 in turn. When the count reaches 0, the end goes back to 0 and
    // the freed slots are forgotten; otherwise 7 would be put into one of them and LastIndex would
    // stay 3.
    for (int v : {4, 2, 3}) EXPECT_TRUE(set.Remove(v));
    EXPECT_EQ(set.LastIndex(), 0);
    set.Add(7);
    EXPECT_EQ(set.LastIndex(), 1);  // position 0 again
    EXPECT_EQ(Elements(set), std::vector<int>{7});
}

TEST(HashSetSafeTest, VersionCountsChangesOnly) {
    IntSet set;
    EXPECT_TRUE(set.Add(5));
    EXPECT_FALSE(set.Add(5));
    // The refused duplicate does not count, so the version is 1 after two calls to Add.
    EXPECT_EQ(set.Version(), 1);
    EXPECT_FALSE(set.Remove(6));
    EXPECT_EQ(set.Version(), 1);
    set.Clear();
    set.Clear();  // also an empty set
    EXPECT_EQ(set.Version(), 3);
    EXPECT_EQ(set.BucketCount(), 3);  // Clear keeps the arrays
    set.TrimExcess();                 // an empty set drops them and counts it
    EXPECT_EQ(set.BucketCount(), 0);
    EXPECT_EQ(set.Version(), 4);
}

TEST(HashSetSafeTest, NullIsAnOrdinaryMember) {
    HashSetSafe<std::shared_ptr<int>> set;
    auto a = std::make_shared<int>(1);
    EXPECT_TRUE(set.Add(nullptr));
    EXPECT_TRUE(set.Add(a));
    EXPECT_FALSE(set.Add(nullptr));
    EXPECT_TRUE(set.Contains(nullptr));
    // Null takes a slot of its own like other elements, so removing it must leave a in place.
    EXPECT_TRUE(set.Remove(nullptr));
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_TRUE(set.Contains(a));
    EXPECT_FALSE(set.Contains(std::make_shared<int>(1)));  // identity, not value
}

TEST(HashSetSafeTest, SetAlgebraMatchesAReferenceModel) {
    // The fixed seed gives the same draws on every run, so the round named in a failure trace can
    // be reproduced.
    std::mt19937 random(12345);
    // Draws may repeat a value. That matters for operations that have to compare distinct elements
    // and not the length of the argument.
    auto draw = [&](int n, int range) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(random() % range));
        return v;
    };
    for (int round = 0; round < 300; ++round) {
        const int range = round % 3 == 0 ? 4000 : 30;  // the large range needs owned bit arrays
        // The length is a remainder of range / 2, so it runs from 0 to 14 for range 30 and from 0
        // to 1999 for range 4000. Empty sides are therefore possible.
        const auto mine = draw(static_cast<int>(random() % (range / 2)), range);
        const auto theirs = draw(static_cast<int>(random() % (range / 2)), range);
        // These are the reference model. The standard set algorithms below need sorted input,
        // which std::set provides along with the removal of duplicates.
        const std::set<int> a(mine.begin(), mine.end()), b(theirs.begin(), theirs.end());
        const std::forward_list<int> sequence(theirs.begin(), theirs.end());  // not a collection
        const IntSet otherSet(theirs);
        SCOPED_TRACE(testing::Message() << "round " << round << " |a|=" << a.size() << " |b|=" << b.size());

        // The four changing operations work in place, so each starts from a fresh set built from
        // mine. expected is cleared in between because back_inserter appends. The queries leave
        // the set alone and can share one const set.
        auto check = [&](auto&& other) {
            std::vector<int> expected;
            IntSet s(mine);
            s.UnionWith(other);
            std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(expected));
            EXPECT_EQ(Sorted(s), expected);

            expected.clear();
            s = IntSet(mine);
            s.IntersectWith(other);
            std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(expected));
            EXPECT_EQ(Sorted(s), expected);

            expected.clear();
            s = IntSet(mine);
            s.ExceptWith(other);
            std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(expected));
            EXPECT_EQ(Sorted(s), expected);

            expected.clear();
            s = IntSet(mine);
            s.SymmetricExceptWith(other);
            std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                          std::back_inserter(expected));
            EXPECT_EQ(Sorted(s), expected);

            const IntSet fixed(mine);
            // std::includes asks whether its first range contains its second, so b comes first for
            // the subset question and a for the superset one.
            const bool subset = std::includes(b.begin(), b.end(), a.begin(), a.end());
            const bool superset = std::includes(a.begin(), a.end(), b.begin(), b.end());
            EXPECT_EQ(fixed.IsSubsetOf(other), subset);
            // The proper forms compare distinct counts, taken from a and b. For {1, 2} against the
            // sequence 1, 2, 2 the answer is false, although the sequence is longer.
            EXPECT_EQ(fixed.IsProperSubsetOf(other), subset && a.size() < b.size());
            EXPECT_EQ(fixed.IsSupersetOf(other), superset);
            EXPECT_EQ(fixed.IsProperSupersetOf(other), superset && a.size() > b.size());
            EXPECT_EQ(fixed.SetEquals(other), a == b);
            std::vector<int> common;
            std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
            EXPECT_EQ(fixed.Overlaps(other), !common.empty());
        };
        // The same values go in as a vector with possible duplicates, as a list without a size,
        // and as a set with an equal comparer. All three must give the same answers.
        check(theirs);
        check(sequence);
        check(otherSet);
    }
}

TEST(HashSetSafeTest, SpecialCasesOfTheSetOperations) {
    IntSet set{1, 2, 3};
    // Here and in the next two self-operations the set is its own argument, so a plain walk over
    // the argument would remove elements from what it is walking. Intersection must keep
    // everything, while the two differences must end empty.
    set.IntersectWith(set);
    EXPECT_EQ(Sorted(set), (std::vector<int>{1, 2, 3}));
    set.ExceptWith(set);
    EXPECT_EQ(set.Count(), 0);
    set = IntSet{1, 2};
    set.SymmetricExceptWith(set);
    EXPECT_EQ(set.Count(), 0);
    // The repeated 4 must not be toggled twice: adding it for the first 4 and removing it for the
    // second would leave just 5.
    set.SymmetricExceptWith(std::vector<int>{4, 4, 5});  // an empty set takes all of other
    EXPECT_EQ(Sorted(set), (std::vector<int>{4, 5}));

    // An empty collection clears at once (one version step); an empty sequence removes one by one.
    set = IntSet{1, 2, 3};
    const int32_t before = set.Version();
    set.IntersectWith(std::vector<int>{});
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.Version(), before + 1);
    set = IntSet{1, 2, 3};
    const int32_t again = set.Version();
    set.IntersectWith(std::forward_list<int>{});
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.Version(), again + 3);

    const IntSet empty;
    EXPECT_TRUE(empty.IsSubsetOf(std::vector<int>{}));
    EXPECT_FALSE(empty.IsProperSupersetOf(std::vector<int>{}));
    EXPECT_TRUE(empty.IsProperSubsetOf(std::forward_list<int>{7}));
    EXPECT_FALSE(empty.IsProperSubsetOf(std::forward_list<int>{}));
    // Four values but two distinct ones: equality has to ignore repeats in the argument.
    EXPECT_TRUE(IntSet({1, 2}).SetEquals(std::vector<int>{2, 1, 2, 1}));
    EXPECT_TRUE(IntSet({1, 2}).IsSubsetOf(std::forward_list<int>{1, 2, 2, 9}));
    // The sequence is longer than the set but has two distinct values, 1 and 9. The 9 alone rules
    // out a superset.
    EXPECT_FALSE(IntSet({1, 2}).IsProperSupersetOf(std::forward_list<int>{1, 1, 9}));

    IntSet numbers{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(numbers.RemoveWhere([](const int& v) { return v % 2 == 0; }), 3);
    EXPECT_EQ(Sorted(numbers), (std::vector<int>{1, 3, 5}));
    EXPECT_THROW(numbers.RemoveWhere(nullptr), platform::ArgumentNullException);
}

TEST(HashSetSafeTest, DifferentComparersTakeTheGeneralPaths) {
    const TextSet exact({"a", "B"}, TextComparer{false});
    TextSet folding({"A", "b", "c"}, TextComparer{true});
    EXPECT_TRUE(folding.Contains("C"));
    EXPECT_TRUE(folding.IsSupersetOf(exact));  // judged by folding's comparer
    // Both sets are case-sensitive here, so "a" does not match "A".
    EXPECT_FALSE(exact.IsSubsetOf(TextSet({"A", "b"}, TextComparer{false})));
    // Hash codes made under the folding comparer do not fit the exact one, so the stored arrays
    // cannot simply be cloned.
    TextSet copy(folding, TextComparer{false});  // re-added under the exact comparer
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_FALSE(copy.Contains("C"));
    // The set's own comparer decides: "a" and "B" match "A" and "b", so both are taken out and "c"
    // is left.
    folding.SymmetricExceptWith(exact);
    EXPECT_EQ(folding.Count(), 1);
    EXPECT_TRUE(folding.Contains("c"));

    const TextSet left({"x", "Y"}, TextComparer{false});
    const TextSet right({"X", "y"}, TextComparer{true});
    // The two sets have different comparers, so the comparer passed in decides. Ignoring case, x
    // and y pair up; with exact comparison no element has a partner.
    EXPECT_TRUE(TextSet::HashSetEquals(&left, &right, TextComparer{true}));
    EXPECT_FALSE(TextSet::HashSetEquals(&left, &right, TextComparer{false}));
    // Two null sets are equal, while a null set and an existing one are not.
    EXPECT_TRUE(TextSet::HashSetEquals(nullptr, nullptr, TextComparer{}));
    EXPECT_FALSE(TextSet::HashSetEquals(&left, nullptr, TextComparer{}));
    const TextSet same({"Y", "x"}, TextComparer{false});
    EXPECT_TRUE(TextSet::HashSetEquals(&left, &same, TextComparer{}));
}

TEST(HashSetSafeTest, SizesFromConstructionCopyingAndTrimming) {
    EXPECT_EQ(IntSet(std::vector<int>(10, 7)).BucketCount(), 3);  // GetPrime(10) = 11, trimmed to 3
    EXPECT_EQ(IntSet(std::vector<int>{1, 2}).BucketCount(), 3);
    // An empty collection still gets the smallest arrays, unlike a capacity of 0, which creates
    // none.
    EXPECT_EQ(IntSet(std::vector<int>{}).BucketCount(), 3);

    IntSet big;
    for (int i = 0; i < 100; ++i) big.Add(i);
    const int32_t grown = big.BucketCount();
    EXPECT_GE(grown, 100);
    IntSet dense(big);  // dense: arrays cloned as they are
    EXPECT_EQ(dense.BucketCount(), grown);
    // The copy counts its own changes from 0, although big has taken 100 additions.
    EXPECT_EQ(dense.Version(), 0);
    EXPECT_EQ(Elements(dense), Elements(big));

    big.RemoveWhere([](const int& v) { return v >= 3; });
    IntSet sparse(big);  // sparse: packed into GetPrime(3) slots
    EXPECT_EQ(sparse.BucketCount(), 3);
    EXPECT_EQ(Sorted(sparse), (std::vector<int>{0, 1, 2}));
    // Trimming packs the three survivors into slots 0 to 2 and must rebuild the buckets for the
    // new size, which the lookups below confirm.
    big.TrimExcess();
    EXPECT_EQ(big.BucketCount(), 3);
    EXPECT_EQ(big.LastIndex(), 3);
    EXPECT_TRUE(big.Contains(2) && !big.Contains(3));
}

TEST(HashSetSafeTest, CopyToChecksItsRangeBeforeWriting) {
    IntSet set;
    for (int v : {5, 6, 7}) set.Add(v);
    std::vector<int> out(5, 0);
    // The arguments are the start index in the target and the number of elements to copy. With 1
    // and 2, the first two slots go to positions 1 and 2, and 7 is left out.
    set.CopyTo(out, 1, 2);
    EXPECT_EQ(out, (std::vector<int>{0, 5, 6, 0, 0}));
    set.CopyTo(out, 4, 0);
    EXPECT_THROW(set.CopyTo(out, -1, 1), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(set.CopyTo(out, 0, -1), platform::ArgumentOutOfRangeException);
    // A start past the end fails even when nothing is to be copied. The next call starts inside,
    // but 3 + 3 is more than the 5 places. Both raise ArgumentException, unlike negative
    // arguments.
    EXPECT_THROW(set.CopyTo(out, 6, 0), platform::ArgumentException);
    EXPECT_THROW(set.CopyTo(out, 3, 3), platform::ArgumentException);
    EXPECT_EQ(set.ToArray(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(ArrayExtend::ToArray(set), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(HashSetSafeDebugView<int>(&set).Items(), set.ToArray());
    EXPECT_THROW(HashSetSafeDebugView<int>(nullptr), platform::ArgumentNullException);
}

TEST(HashSetSafeTest, TheEnumeratorReadsTheLiveEnd) {
    IntSet set{1, 2, 3};
    auto e = set.GetEnumerator();
    // Before the first MoveNext the typed Current gives the default value, whereas UntypedCurrent
    // raises. The same split is why UntypedCurrent raises again after the end.
    EXPECT_EQ(e.Current(), 0);
    EXPECT_THROW(e.UntypedCurrent(), platform::InvalidOperationException);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.UntypedCurrent(), 1);
    set.Remove(3);  // not reached yet: not met
    set.Add(9);     // lands in the freed slot 2, at or past the walk: met
    // Slots 0 to 2 are taken again, so 10 needs slot 3 and makes the arrays grow. The walk must go
    // on in the new arrays. No version check stops it, unlike the enumerator of ListSafe.
    set.Add(10);
    std::vector<int> rest;
    while (e.MoveNext()) rest.push_back(e.Current());
    EXPECT_EQ(rest, (std::vector<int>{2, 9, 10}));
    EXPECT_THROW(e.UntypedCurrent(), platform::InvalidOperationException);
    e.Reset();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
}

TEST(HashSetSafeTest, SerializationFormRoundTrips) {
    IntSet set{4, 5, 6};
    // This leaves a hole in slot 1. The saved elements skip it, while the saved capacity is the
    // bucket count 3 and not the element count 2.
    set.Remove(5);
    HashSetSafe<int>::SerializationInfo info;
    set.GetObjectData(&info);
    EXPECT_EQ(info.Capacity, 3);
    EXPECT_EQ(info.Elements, (std::vector<int>{4, 6}));
    EXPECT_THROW(set.GetObjectData(nullptr), platform::ArgumentNullException);

    IntSet restored(std::make_shared<const HashSetSafe<int>::SerializationInfo>(info));
    // The constructor does not judge the data. Filling the set and raising errors happen here,
    // which is why the damaged forms below can still be constructed.
    restored.OnDeserialization();
    EXPECT_EQ(Sorted(restored), (std::vector<int>{4, 6}));
    // The saved version is taken over, not the number of additions made while restoring.
    EXPECT_EQ(restored.Version(), set.Version());
    EXPECT_EQ(restored.BucketCount(), 3);
    restored.OnDeserialization();  // a second call does nothing
    EXPECT_EQ(restored.Count(), 2);

    IntSet empty;
    HashSetSafe<int>::SerializationInfo emptyInfo;
    empty.GetObjectData(&emptyInfo);
    // A set without arrays is saved as capacity 0 with no element list, so a missing list is valid
    // for that capacity alone. With capacity 3 it is an error, as shown next.
    EXPECT_EQ(emptyInfo.Capacity, 0);
    EXPECT_FALSE(emptyInfo.Elements.has_value());

    auto damaged = info;
    damaged.Elements.reset();
    IntSet broken(std::make_shared<const HashSetSafe<int>::SerializationInfo>(damaged));
    EXPECT_THROW(broken.OnDeserialization(), platform::SerializationException);
    damaged = info;
    damaged.Capacity = -5;
    IntSet negative(std::make_shared<const HashSetSafe<int>::SerializationInfo>(damaged));
    EXPECT_THROW(negative.OnDeserialization(), platform::SerializationException);
}

TEST(HashSetSafeTest, BitHelperMarksOnlyInsideItsWords) {
    EXPECT_EQ(BitHelper::ToIntArrayLength(0), 0);
    EXPECT_EQ(BitHelper::ToIntArrayLength(1), 1);
    EXPECT_EQ(BitHelper::ToIntArrayLength(32), 1);
    // One word holds 32 bits and lengths round up, so bit 33 needs a second word.
    EXPECT_EQ(BitHelper::ToIntArrayLength(33), 2);
    int32_t words[2] = {0, 0};
    BitHelper bits(words, 1);
    // Bit 31 is the sign bit of the word, so a check for a positive result after masking would
    // miss it.
    bits.MarkBit(31);
    bits.MarkBit(32);  // second word is outside the helper's length
    EXPECT_TRUE(bits.IsMarked(31));
    EXPECT_FALSE(bits.IsMarked(32));
    EXPECT_EQ(words[1], 0);
    EXPECT_TRUE(bits.UsesScratch());
    // The vector comes in empty and the helper sizes it to two words itself. Bit 40 is bit 8 of
    // the second word.
    BitHelper owned(std::vector<int32_t>(), 2);
    owned.MarkBit(40);
    EXPECT_TRUE(owned.IsMarked(40));
    EXPECT_FALSE(owned.UsesScratch());
}

// Add and Remove hold the lock, so two threads may change the set at once.
TEST(HashSetSafeTest, LockedAddAndRemoveFromTwoThreads) {
    constexpr int kPerThread = 20000;
    IntSet set;
    std::mutex gate;
    std::condition_variable ready;
    int waiting = 0;
    auto worker = [&](int base) {
        {
            std::unique_lock lock(gate);
            ++waiting;
            ready.notify_all();
            // Neither thread starts its loop until both have arrived, so that the loops overlap.
            // The predicate covers a notification sent before the wait began, and the time limit
            // keeps a missing thread from hanging the run.
            ASSERT_TRUE(ready.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == 2; }));
        }
        for (int i = 0; i < kPerThread; ++i) {
            // The ranges start at 0 and 1000000 and never meet, so each Add and Remove must
            // succeed however the threads interleave.
            EXPECT_TRUE(set.Add(base + i));
            if (i % 2 == 1) {
                EXPECT_TRUE(set.Remove(base + i - 1));
            }
        }
    };
    std::thread a(worker, 0), b(worker, 1000000);
    a.join();
    b.join();
    // Each thread adds 20000 and removes the 10000 even ones, so two times 10000 remain.
    EXPECT_EQ(set.Count(), kPerThread);  // the odd ones of each thread stay
    for (int i = 0; i < kPerThread; ++i) {
        EXPECT_EQ(set.Contains(i), i % 2 == 1);
        EXPECT_EQ(set.Contains(1000000 + i), i % 2 == 1);
    }
}

// A comparer that calls back into the set's locked members while the set holds its lock.
struct ReentrantComparer;
using ReentrantSet = HashSetSafe<int, ReentrantComparer>;
// The comparer holds no state, so it reaches the set through this pointer. While it is null,
// hashing makes no nested calls.
ReentrantSet* g_reentrantSet = nullptr;
struct ReentrantComparer {
    bool Equals(int a, int b) const { return a == b; }
    // The nested calls hash 99 and 3, which match neither condition, so the nesting stops after
    // one level.
    int32_t GetHashCode(int v) const {
        if (v == 1 && g_reentrantSet != nullptr) g_reentrantSet->Remove(99);  // absent: changes nothing
        if (v == 2 && g_reentrantSet != nullptr) g_reentrantSet->Add(3);
        return v;
    }
    bool operator==(const ReentrantComparer&) const = default;
};

TEST(HashSetSafeTest, TheLockIsReentrantForTheSameThread) {
    ReentrantSet set;
    g_reentrantSet = &set;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // The calls run on a thread of their own so that a set blocked on its own lock shows up as a
    // timeout and does not hang the whole run.
    std::thread caller([&] {
        set.Add(7);  // arrays exist before a nested call looks at them
        set.Add(1);
        set.Remove(1);
        set.Add(2);
        done.set_value();
    });
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Joining would wait forever, and destroying a std::thread that is still joinable ends the
        // process.
        caller.detach();  // stuck on its own lock
        FAIL() << "a nested Add or Remove on the same thread blocked on the set's lock";
    }
    caller.join();
    // Reset before the lookups below, since hashing 1 or 2 would otherwise change the set again.
    // The set is also a local variable, so the pointer must not outlive it.
    g_reentrantSet = nullptr;
    EXPECT_TRUE(set.Contains(7));
    EXPECT_FALSE(set.Contains(1));
    EXPECT_TRUE(set.Contains(2));
    EXPECT_TRUE(set.Contains(3));
}

}  // namespace
}  // namespace Net::System
