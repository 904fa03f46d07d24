/*
 * Checks the two pieces the wrappers rely on to decide whether a value is new and where it is
 * kept. ValueRule compares a boxed value with the slot's content and decides which received boxes
 * may become an argument, and SlotCache holds the boxes and may be read while another thread
 * writes. The tests use both directly, without peers or scene objects, and each registers the
 * wrapper types before boxing anything.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "framework/scene/wrappers/SlotCache.h"
#include "framework/scene/wrappers/ValueRule.h"
#include "framework/scene/wrappers/WrapperTypes.h"
#include "platform/engine/AnimationTypes.h"

namespace BuildComponent {
namespace {

using platform::Boxed;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gives each ValueRule instantiation the same signature, so that one table can hold rules for
// different types. An empty box stands for a slot without a value, which SameAsSlot receives as a
// null pointer.
template <class T>
bool Same(const Boxed& value, const Boxed& slot) {
    return ValueRule<T>::SameAsSlot(value, slot.IsNull() ? nullptr : &slot);
}

TEST(ValueRuleTest, ValuesEqualTheirSlotByTheRulesOfTheirType) {
    RegisterWrapperTypes();
    auto clip = std::make_shared<const platform::AnimationClip>(platform::AnimationClip{"Run"});
    // Same content as clip but a separate object, to show that clips compare by identity and not
    // by name.
    auto twin = std::make_shared<const platform::AnimationClip>(platform::AnimationClip{"Run"});
    using Clip = std::shared_ptr<const platform::AnimationClip>;
    struct Case {
        const char* what;
        bool (*same)(const Boxed&, const Boxed&);
        Boxed value;
        Boxed slot;
        bool expected;
    };
    // The boxed type counts as well as the number: 1.0f does not equal the double 1.0, and
    // WrapMode::Loop does not equal the integer 2. NaN equals NaN for floats, quaternions, colours
    // and rectangles, but not for vectors of two, three or four components.
    const Case cases[] = {
        {"equal floats", &Same<float>, 1.5f, 1.5f, true},
        {"two NaN floats", &Same<float>, kNaN, kNaN, true},
        {"a float against an empty slot", &Same<float>, 1.5f, Boxed(), false},
        {"a float against a double", &Same<float>, 1.0f, 1.0, false},
        {"other integers", &Same<int32_t>, 3, 4, false},
        {"strings differing in case", &Same<std::string>, std::string("Run"), std::string("run"), false},
        {"equal strings", &Same<std::string>, std::string("Run"), std::string("Run"), true},
        {"quaternions with a NaN", &Same<platform::Quaternion>, platform::Quaternion{kNaN, 0, 0, 1},
         platform::Quaternion{kNaN, 0, 0, 1}, true},
        {"colours with a NaN", &Same<platform::Color>, platform::Color{1, kNaN, 0, 1},
         platform::Color{1, kNaN, 0, 1}, true},
        {"rectangles with a NaN", &Same<platform::Rect>, platform::Rect{0, 0, kNaN, 1},
         platform::Rect{0, 0, kNaN, 1}, true},
        {"equal 3-vectors", &Same<platform::Vector3>, platform::Vector3{1, 2, 3}, platform::Vector3{1, 2, 3},
         true},
        {"a 3-vector with a NaN", &Same<platform::Vector3>, platform::Vector3{kNaN, 2, 3},
         platform::Vector3{kNaN, 2, 3}, false},
        {"a 2-vector with a NaN", &Same<platform::Vector2>, platform::Vector2{kNaN, 0},
         platform::Vector2{kNaN, 0}, false},
        {"a 4-vector with a NaN", &Same<platform::Vector4>, platform::Vector4{0, 0, 0, kNaN},
         platform::Vector4{0, 0, 0, kNaN}, false},
        {"the same enumeration value", &Same<platform::WrapMode>, platform::WrapMode::Loop,
         platform::WrapMode::Loop, true},
        {"an enumeration against its number", &Same<platform::WrapMode>, platform::WrapMode::Loop, 2, false},
        {"null against an empty slot", &Same<Clip>, ValueRule<Clip>::Box(nullptr), Boxed(), true},
        {"null against a clip", &Same<Clip>, ValueRule<Clip>::Box(nullptr), ValueRule<Clip>::Box(clip),
         false},
        {"a clip against an empty slot", &Same<Clip>, ValueRule<Clip>::Box(clip), Boxed(), false},
        {"the same clip", &Same<Clip>, ValueRule<Clip>::Box(clip), ValueRule<Clip>::Box(clip), true},
        {"another clip of the same name", &Same<Clip>, ValueRule<Clip>::Box(twin), ValueRule<Clip>::Box(clip),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.same(c.value, c.slot), c.expected) << c.what;
}

// No numeric conversion takes place: a double is refused for a float, and an integer for an
// enumeration. Null is refused for a float but accepted for a string.
TEST(ValueRuleTest, ReceivedArgumentsConvertOnlyToTheirExactType) {
    RegisterWrapperTypes();
    EXPECT_TRUE(ValueRule<float>::Accepts(2.0f));
    EXPECT_FALSE(ValueRule<float>::Accepts(2.0));
    EXPECT_FALSE(ValueRule<float>::Accepts(Boxed()));
    EXPECT_FALSE(ValueRule<platform::IkGoal>::Accepts(2));
    // A null name is the empty name; a null clip is no clip.
    EXPECT_TRUE(ValueRule<std::string>::Accepts(Boxed()));
    EXPECT_EQ(ValueRule<std::string>::Unbox(Boxed()), "");
    EXPECT_EQ(ValueRule<std::shared_ptr<const platform::AnimationClip>>::Unbox(Boxed()), nullptr);
}

// The writer stores vectors with four equal components, so a read that mixed two writes would show
// up as unequal ones, for example 5, 5, 6, 6.
TEST(SlotCacheTest, AReaderSeesEachSlotValueWholeWhileAnotherThreadReplacesIt) {
    RegisterWrapperTypes();
    SlotCache cache(3);
    // Fills the slot before the writer starts, so that the reader never meets an empty one. Index
    // 2 is the last of the three slots.
    cache.Write(2, platform::Vector4{0, 0, 0, 0});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 20000; ++i) {
            // Whole numbers up to 20000 are exact in a float, so the final comparison needs no
            // tolerance.
            const float f = static_cast<float>(i);
            cache.Write(2, platform::Vector4{f, f, f, f});
        }
        done = true;
    });
    size_t reads = 0;
    // The second condition forces at least one read even if the writer finishes before the loop
    // begins.
    while (!done.load() || reads == 0) {
        const auto value = cache.Read(2);
        ASSERT_NE(value, nullptr);
        const auto v = value->Get<platform::Vector4>();
        ASSERT_TRUE(v.x == v.y && v.y == v.z && v.z == v.w);
        ++reads;
    }
    // After the join the last write is certain to be visible, so the slot must hold 20000.
    writer.join();
    EXPECT_EQ(cache.Read(2)->Get<platform::Vector4>().w, 20000);
    // Outside the cache: empty, and not written.
    cache.Write(3, 1);
    EXPECT_EQ(cache.Read(3), nullptr);
    EXPECT_EQ(cache.Read(-1), nullptr);
}

}  // namespace
}  // namespace BuildComponent
