/*
 * Pins down where MyDictionary puts its entries and what callers can observe of it. Entries take
 * positions in order, a removed entry's position goes on a free list, and a later Add takes the
 * one freed last. Walks go by position, so they show reuse and not insertion order. Growth keeps
 * the positions, which lets an enumerator continue while the map changes. The other tests cover
 * absent and null keys, overwriting, copying out, the key and value views, and many keys in one
 * chain.
 */
#include "framework/base/collections/MyDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/framework/base/collections/ListTestSupport.h"

namespace Net::System {
namespace {

using platform::ExceptionKind;
using test_support::ExpectError;
using Map = MyDictionary<std::string, int>;

std::vector<std::string> WalkKeys(const Map& map) {
    std::vector<std::string> keys;
    for (auto e = map.GetEnumerator(); e.MoveNext();) keys.push_back(e.Current().Key);
    return keys;
}

// Meant for keys that are present: the result of TryGetValue is not checked, so a miss would go
// unnoticed.
int32_t PositionOf(const Map& map, const std::string& key) {
    int value;
    int32_t index;
    map.TryGetValue(key, value, index);
    return index;
}

TEST(MyDictionaryTest, GrowthKeepsPositionsAndWalkOrder) {
    Map map;
    EXPECT_EQ(map.Entries().size(), 3u);
    const std::vector<std::string> keys = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"};
    // The arrays grow when the fourth and the eighth key find them full: 3 doubles to 6 and gives
    // 7, 7 doubles to 14 and gives 17.
    const size_t sizes[] = {3, 3, 3, 7, 7, 7, 7, 17, 17};
    for (size_t i = 0; i < keys.size(); ++i) {
        map.Add(keys[i], static_cast<int>(i));
        EXPECT_EQ(map.Entries().size(), sizes[i]) << i;
        EXPECT_EQ(map.BucketCount(), static_cast<int32_t>(sizes[i]));
    }
    EXPECT_EQ(WalkKeys(map), keys);
    for (size_t i = 0; i < keys.size(); ++i) {
        // Nothing was removed, so each position still equals the insertion index after two rounds
        // of growth.
        EXPECT_EQ(PositionOf(map, keys[i]), static_cast<int32_t>(i));
        EXPECT_EQ(map[keys[i]], static_cast<int>(i));
    }
}

TEST(MyDictionaryTest, FreedPositionsAreReusedLastFreedFirst) {
    Map map;
    for (const char* k : {"a", "b", "x"}) map.Add(k, 1);
    int32_t a = PositionOf(map, "a");
    int32_t b = PositionOf(map, "b");
    // Position 0 is freed first and position 1 second. So c gets 1 and d gets 0, and the walk
    // meets d before c.
    EXPECT_TRUE(map.Remove("a"));
    EXPECT_TRUE(map.Remove("b"));
    EXPECT_EQ(map.Count(), 1);
    map.Add("c", 2);
    map.Add("d", 3);
    EXPECT_EQ(PositionOf(map, "c"), b);
    EXPECT_EQ(PositionOf(map, "d"), a);
    EXPECT_EQ(WalkKeys(map), (std::vector<std::string>{"d", "c", "x"}));
    // Growth keeps the positions of the reused entries and the walk order.
    for (const char* k : {"e", "f", "g", "h"}) map.Add(k, 4);
    EXPECT_EQ(WalkKeys(map), (std::vector<std::string>{"d", "c", "x", "e", "f", "g", "h"}));
    // Three entries and four more fill the 7 positions exactly, so no second growth happens.
    EXPECT_EQ(map.Entries().size(), 7u);
}

TEST(MyDictionaryTest, AddTryAddAndIndexer) {
    MyDictionary<int, std::string> map;
    map.Add(5, "five");
    int32_t version = map.Version();
    try {
        // A duplicate key raises a general error whose message contains the key. Value, count and
        // version must be as before.
        map.Add(5, "again");
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Kind(), ExceptionKind::General);
        EXPECT_EQ(e.Message(), "已经有5键存在!, 添加失败!");
    }
    EXPECT_EQ(map[5], "five");
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Version(), version);

    std::string old = "untouched";
    // False means that the key was there, not that nothing happened: the value is replaced, the
    // old one is handed back and the version steps.
    EXPECT_FALSE(map.TryAdd(5, "replaced", old));
    EXPECT_EQ(old, "five");
    EXPECT_EQ(map[5], "replaced");
    EXPECT_EQ(map.Version(), version + 1);
    EXPECT_TRUE(map.TryAdd(6, "six", old));
    // For a new key there is no old value, so the output is reset to the default.
    EXPECT_EQ(old, "");
    map.Set(6, "SIX");
    EXPECT_EQ(map[6], "SIX");
    EXPECT_EQ(map.Count(), 2);
    ExpectError([&] { (void)map[7]; }, ExceptionKind::KeyNotFound, "");
    EXPECT_EQ(map.GetValueOrDefault(7), "");
    EXPECT_TRUE(map.ContainsValue("SIX"));
    EXPECT_FALSE(map.ContainsValue("six"));
    EXPECT_TRUE(map.Contains(KeyValuePair<int, std::string>{6, "SIX"}));
    // Removing a pair needs both parts to match, and "six" is not the stored "SIX".
    EXPECT_FALSE(map.Remove(KeyValuePair<int, std::string>{6, "six"}));
    EXPECT_TRUE(map.Remove(KeyValuePair<int, std::string>{6, "SIX"}));
}

TEST(MyDictionaryTest, MapWithoutArraysAndClear) {
    // Capacity 0 leaves the map without arrays, so the calls up to the first Add must cope with
    // having no bucket to look in.
    Map map(0);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_TRUE(map.Entries().empty());
    EXPECT_FALSE(map.ContainsKey("a"));
    int value = 7;
    EXPECT_FALSE(map.TryGetValue("a", value));
    // A miss overwrites the output with the default value.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(map.Find("a"), nullptr);
    EXPECT_FALSE(map.Remove("a"));
    map.Clear();
    // Clear does not count as a change while no entry has ever been taken. Compare the Clear
    // below, after an addition and a removal.
    EXPECT_EQ(map.Version(), 0);
    ExpectError([&] { (void)map["a"]; }, ExceptionKind::KeyNotFound, "");
    map.Add("a", 1);
    EXPECT_EQ(map.Entries().size(), 3u);
    ASSERT_NE(map.Find("a"), nullptr);
    EXPECT_EQ(*map.Find("a"), 1);
    EXPECT_EQ(map.Find("b"), nullptr);

    map.Remove("a");
    EXPECT_EQ(map.Find("a"), nullptr) << "a removed key is not found in its freed entry";
    EXPECT_EQ(map.Count(), 0);
    int32_t version = map.Version();
    map.Clear();  // every taken entry is free, yet the map still resets
    EXPECT_EQ(map.Version(), version + 1);
    // -1 marks an empty free list. Without the reset, it would still lead to the position that "a"
    // gave up.
    EXPECT_EQ(map.FreeList(), -1);
    ExpectError([] { Map bad(-1); }, ExceptionKind::ArgumentOutOfRange, "", "capacity");
}

TEST(MyDictionaryTest, NullKeys) {
    MyDictionary<std::shared_ptr<int>, int> map;
    std::shared_ptr<int> none;
    int value = 3;
    // Lookups treat a null key as one that is absent, while adding, setting and removing raise an
    // error that names the key parameter.
    EXPECT_FALSE(map.TryGetValue(none, value));
    EXPECT_FALSE(map.ContainsKey(none));
    EXPECT_EQ(map.GetValueOrDefault(none), 0);
    ExpectError([&] { (void)map[none]; }, ExceptionKind::KeyNotFound, "");
    ExpectError([&] { map.Add(none, 1); }, ExceptionKind::ArgumentNull, "", "key");
    ExpectError([&] { map.Set(none, 1); }, ExceptionKind::ArgumentNull, "", "key");
    ExpectError([&] { map.Remove(none); }, ExceptionKind::ArgumentNull, "", "key");
    auto key = std::make_shared<int>(1);
    map.Add(key, 1);
    EXPECT_THROW(map.Add(key, 2), platform::Exception);  // an object key prints as its address

    MyDictionary<int, std::shared_ptr<int>> values;
    values.Add(1, std::make_shared<int>(1));
    EXPECT_FALSE(values.ContainsValue(nullptr));
    values.Add(2, nullptr);
    values.Add(3, std::make_shared<int>(3));
    EXPECT_TRUE(values.ContainsValue(nullptr));
    values.Remove(2);  // free entries are never considered
    EXPECT_FALSE(values.ContainsValue(nullptr));
}

TEST(MyDictionaryTest, CopyToChecks) {
    Map map;
    for (const char* k : {"a", "b", "c"}) map.Add(k, 1);
    map.Remove("b");
    std::vector<Map::Pair> exact(2);
    // The freed position of b is skipped, so two places are enough.
    map.CopyTo(exact, 0);
    EXPECT_EQ(exact[0].Key, "a");
    EXPECT_EQ(exact[1].Key, "c");
    std::vector<Map::Pair> small(2);
    // Two entries from index 1 would need three places. A start beyond the end, as with 3 below,
    // is reported as a bad index instead.
    ExpectError([&] { map.CopyTo(small, 1); }, ExceptionKind::Argument, "Arg_ArrayPlusOffTooSmall");
    ExpectError([&] { map.CopyTo(small, -1); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    ExpectError([&] { map.CopyTo(small, 3); }, ExceptionKind::ArgumentOutOfRange, "", "index");
    Map empty(0);
    // A start equal to the size is allowed, and an empty map needs no room there.
    empty.CopyTo(small, 2);

    std::vector<std::string> keys(4, "-");
    map.Keys().CopyTo(keys, 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"-", "a", "c", "-"}));
    ExpectError([&] { map.Keys().CopyTo(keys, 3); }, ExceptionKind::Argument, "Arg_ArrayPlusOffTooSmall");
}

TEST(MyDictionaryTest, ViewsAreLiveAndReadOnly) {
    Map map;
    // Both views are taken while the map is empty and must show later additions, so they refer to
    // the map and hold no copy.
    auto keys = map.Keys();
    auto values = map.Values();
    EXPECT_EQ(keys.Count(), 0);
    map.Add("a", 1);
    map.Add("b", 2);
    EXPECT_EQ(keys.Count(), 2);
    EXPECT_TRUE(keys.Contains("a"));
    EXPECT_TRUE(values.Contains(2));
    EXPECT_TRUE(keys.IsReadOnly());
    ExpectError([&] { keys.Add("c"); }, ExceptionKind::NotSupported, "NotSupported_KeyCollectionSet");
    ExpectError([&] { values.Clear(); }, ExceptionKind::NotSupported, "NotSupported_ValueCollectionSet");
    // The refused Clear on the values must not have reached the map.
    EXPECT_EQ(map.Count(), 2);
    std::vector<int> walked;
    for (int v : values) walked.push_back(v);
    EXPECT_EQ(walked, (std::vector<int>{1, 2}));
}

TEST(MyDictionaryTest, EnumeratorAcrossChanges) {
    Map map;
    for (const char* k : {"a", "b", "c"}) map.Add(k, 1);
    auto e = map.GetEnumerator();
    EXPECT_EQ(e.Current().Key, "");
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().Key, "a");
    map.Remove("b");      // not reached yet: not met
    map.Add("d", 4);      // takes b's freed position, still ahead of the walk
    map.Add("e", 5);      // grows the map; the walk goes on in the new arrays
    std::vector<std::string> rest;
    while (e.MoveNext()) rest.push_back(e.Current().Key);
    // Position 0 was already visited. Position 1 now holds d, 2 holds c, and e went to position 3
    // after the growth.
    EXPECT_EQ(rest, (std::vector<std::string>{"d", "c", "e"}));
    EXPECT_EQ(e.Current().Key, "");
    EXPECT_EQ(e.Current().Value, 0);

    // After the end the position is one past the old count: an entry added at that count is not met.
    auto ended = map.GetEnumerator();
    // Four positions are taken, so running to the end leaves the enumerator at 5. That is why f at
    // position 4 is missed and g at 5 is met, and why MoveNext can return true again after false.
    while (ended.MoveNext()) {
    }
    map.Add("f", 6);  // position 4 == old count
    map.Add("g", 7);  // position 5 == old count + 1
    ASSERT_TRUE(ended.MoveNext());
    EXPECT_EQ(ended.Current().Key, "g");
    ended.Reset();
    ASSERT_TRUE(ended.MoveNext());
    EXPECT_EQ(ended.Current().Key, "a");

    auto cleared = map.GetEnumerator();
    map.Clear();
    // After Clear no position is left to visit, so the walk simply ends without an error.
    EXPECT_FALSE(cleared.MoveNext());
}

TEST(MyDictionaryTest, LongChainKeepsComparerAndFindsEveryKey) {
    // A comparer that puts every key in one chain.
    struct OneChain {
        bool Equals(const std::string& x, const std::string& y) const { return x == y; }
        // With one hash code for every key, Equals alone tells them apart, and a lookup may have
        // to follow the whole chain.
        int32_t GetHashCode(const std::string&) const { return 42; }
    };
    MyDictionary<std::string, int, OneChain> map;
    // The chain has to be rebuilt correctly at each growth on the way to 150 entries.
    for (int i = 0; i < 150; ++i) map.Add("key" + std::to_string(i), i);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(map["key" + std::to_string(i)], i);
    EXPECT_EQ(map.Count(), 150);
}

TEST(MyDictionaryTest, CopyingConstructor) {
    std::vector<KeyValuePair<int, int>> source = {{1, 10}, {2, 20}};
    MyDictionary<int, int> map(source);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map[2], 20);
    std::vector<KeyValuePair<int, int>> duplicate = {{1, 10}, {1, 11}};
    // A repeated key in the source raises, just as Add does. The extra parentheses keep the macro
    // from splitting its argument at the comma in the template list.
    EXPECT_THROW((MyDictionary<int, int>(duplicate)), platform::Exception);
    MyDictionary<int, int> copy(map);
    EXPECT_EQ(copy[1], 10);
}

}  // namespace
}  // namespace Net::System
