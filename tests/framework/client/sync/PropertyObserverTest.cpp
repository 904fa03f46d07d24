/*
 * Checks when an observed cell stores a written value and when it calls back. The first three
 * tests hand the cell a Recorder's callback and compare what it collected, so a write that should
 * be silent shows up as an extra entry. The later ones cover conversion, equality between cells, a
 * callback that writes to its own cell, and reads through an overridden accessor.
 */
#include "framework/client/sync/PropertyObserverAuto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/DateTime.h"

namespace Net::Common {
namespace {

// The callback captures this, so a recorder must stay in place and outlive the calls of its cell;
// the tests declare it first.
template <class T>
struct Recorder {
    std::vector<T> seen;
    typename IPropertyObserver<T>::Callback Callback() {
        return [this](const T& v) { seen.push_back(v); };
    }
};

TEST(PropertyObserverTest, OnlyADifferentValueStoresAndNotifies) {
    Recorder<int32_t> calls;
    PropertyObserverAuto<int32_t> cell("EquipData_quality", true, 5, calls.Callback());
    cell.Value(5);
    EXPECT_TRUE(calls.seen.empty());
    cell.Value(6);
    EXPECT_EQ(cell.Value(), 6);
    // With false the 7 is stored without a callback, so the write of 7 below finds an equal value
    // and stays silent too, leaving 6 as the only entry.
    cell.SetValue(7, false);
    EXPECT_EQ(cell.GetValue(), 7);
    cell.Value(7);
    EXPECT_EQ(calls.seen, std::vector<int32_t>{6});
}

TEST(PropertyObserverTest, TextAndDateTimeEquality) {
    Recorder<std::string> texts;
    PropertyObserverAuto<std::string> name("UserinfoData_nickname", true, texts.Callback());
    name.Value("");  // null and empty text are one value here
    name.Value(std::string("abc"));
    name.Value(std::string("ab") + "c");  // same content, another object
    EXPECT_EQ(texts.seen, std::vector<std::string>{"abc"});

    Recorder<platform::DateTime> dates;
    PropertyObserverAuto<platform::DateTime> time("LevelData_time", true,
                                                  platform::DateTime(1000, platform::DateTimeKind::Utc),
                                                  dates.Callback());
    // Same ticks with another kind count as equal, so no callback follows.
    time.Value(platform::DateTime(1000, platform::DateTimeKind::Local));
    EXPECT_TRUE(dates.seen.empty());
}

TEST(PropertyObserverTest, SharedObjectsCompareByIdentityThenContent) {
    Recorder<std::shared_ptr<std::string>> calls;
    PropertyObserver<std::shared_ptr<std::string>> cell(nullptr, calls.Callback());
    cell.Value(nullptr);
    auto a = std::make_shared<std::string>("x");
    cell.Value(a);
    // Another object with equal content is no change.
    cell.Value(std::make_shared<std::string>("x"));
    cell.Value(std::make_shared<std::string>("y"));
    cell.Value(nullptr);
    // The calls come from a, "y" and the final null.
    EXPECT_EQ(calls.seen.size(), 3u);
    EXPECT_EQ(calls.seen[2], nullptr);
}

TEST(PropertyObserverTest, ConversionsEqualsAndReentry) {
    PropertyObserverAuto<int32_t> converted = 3;
    EXPECT_EQ(static_cast<int32_t>(converted), 3);
    EXPECT_FALSE(converted.OnValueChanged());
    EXPECT_EQ(converted.ToString(), "3");

    // Equality looks at the held 9, not at the differing names and flags.
    PropertyObserverAuto<int64_t> a("a", true, 9, {}), b("b", false, 9, {});
    EXPECT_TRUE(a.Equals(b));
    EXPECT_NE(&a, &b);

    // A callback that sets its own cell runs again from inside the first call.
    PropertyObserver<int16_t> cell;
    std::vector<int16_t> order;
    cell.OnValueChanged([&](const int16_t& v) {
        order.push_back(v);
        // The test for 1 ends the recursion: the nested write of 2 calls back once more and stops.
        if (v == 1) cell.Value(2);
    });
    cell.Value(1);
    EXPECT_EQ(order, (std::vector<int16_t>{1, 2}));
    // The outer write must store 1 before it calls back, or it would overwrite the nested 2.
    EXPECT_EQ(cell.Value(), 2);
}

// A derived cell that overrides GetValue changes what Value() reads.
TEST(PropertyObserverTest, ValueGoesThroughTheOverridableAccessors) {
    struct Doubling : PropertyObserver<int32_t> {
        using PropertyObserver::PropertyObserver;
        // The qualified call reads the stored 21; an unqualified one would call this override
        // again without end.
        int32_t GetValue() const override { return PropertyObserver::GetValue() * 2; }
    } cell(21);
    EXPECT_EQ(cell.Value(), 42);
}

}  // namespace
}  // namespace Net::Common
