/*
 * Pins the member ids of the animator and legacy animation wrappers, then checks how live
 * components treat those ids. The first test builds the expected kind of each id from hand-written
 * lists and compares it with the static tables, without any peers. The others read the caches of
 * fresh components, deliver operations with unusable ids straight to b's client, and relay members
 * whose payload came out empty. An id is also a cache slot, so a method's arguments occupy the ids
 * right after its own.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/framework/scene/wrappers/WrapperFixture.h"

// The member-id tables are the wire contract: each id's kind and argument count, the cache lengths,
// the ids a receiver ignores, and members whose types have no serializer binder.

namespace BuildComponent::Testing {
namespace {

using Kind = MemberTable::IdKind;

// Expected layout of one wrapper. Argument slots are not listed because they follow from
// `methods`: {20, 2} puts the arguments of method 20 in slots 21 and 22, which makes 23 the next
// free id.
struct Expected {
    const char* wrapper;
    const MemberTable& table;
    int32_t cacheLength;
    std::vector<int32_t> properties;
    std::vector<int32_t> vacant;
    // Method id -> number of parameters.
    std::map<int32_t, int32_t> methods;
};

// Both ends are included: Range(1, 5) gives 1 to 5. The result is empty when `from` is greater
// than `to`.
std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> ids;
    for (int32_t id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

TEST(MemberTablesTest, EveryIdHasTheKindOfTheWireContract) {
    RegisterWrapperTypes();
    const Expected wrappers[] = {
        {"animator",
         NetworkAnimator::Members(),
         189,
         Range(1, 18),
         {19},
         {{20, 2},  {23, 4},  {28, 2},  {31, 4},  {36, 2},  {39, 2},  {42, 2},  {45, 2},  {48, 1},
          {50, 1},  {52, 1},  {54, 1},  {56, 2},  {59, 2},  {62, 2},  {65, 2},  {68, 2},  {71, 2},
          {74, 1},  {76, 1},  {78, 2},  {81, 3},  {85, 4},  {90, 5},  {96, 2},  {99, 0},  {100, 2},
          {103, 3}, {107, 4}, {112, 5}, {118, 4}, {123, 3}, {127, 2}, {130, 4}, {135, 3}, {139, 2},
          {142, 5}, {148, 4}, {153, 3}, {157, 2}, {160, 2}, {163, 1}, {165, 3}, {169, 2}, {172, 1},
          {174, 2}, {177, 1}, {179, 3}, {183, 2}, {186, 1}, {188, 0}}},
        {"legacy animation",
         NetworkAnimation::Members(),
         41,
         Range(1, 5),
         {},
         {{6, 1},
          {8, 1},
          {10, 0},
          {11, 1},
          {13, 1},
          {15, 1},
          {17, 2},
          {20, 1},
          {22, 2},
          {25, 1},
          {27, 2},
          {30, 3},
          {34, 1},
          {36, 2},
          {39, 1}}},
    };
    for (const Expected& w : wrappers) {
        SCOPED_TRACE(w.wrapper);
        EXPECT_EQ(w.table.CacheLength(), w.cacheLength);
        // Slots are indexed by id, so the length is the highest id plus one: legacy method 39 has
        // one argument in slot 40, hence 41.
        EXPECT_EQ(w.table.HighestId() + 1, w.cacheLength);
        std::map<int32_t, Kind> kinds;
        for (int32_t id : w.properties) kinds[id] = Kind::Property;
        for (int32_t id : w.vacant) kinds[id] = Kind::Vacant;
        for (auto [id, count] : w.methods) {
            kinds[id] = Kind::Method;
            // Adds nothing for a method without parameters: animator method 99 is followed
            // directly by method 100.
            for (int32_t slot = id + 1; slot <= id + count; ++slot) kinds[slot] = Kind::Argument;
            // Stops the test here, since the next line dereferences the entry.
            ASSERT_NE(w.table.Find(id), nullptr);
            EXPECT_EQ(w.table.Find(id)->ArgCount(), count) << "method " << id;
        }
        EXPECT_EQ(w.table.Properties().size(), w.properties.size());
        // Runs past both ends of the cache, so -1, 0 and the first two ids beyond it must come out
        // as Outside.
        for (int32_t id = -1; id <= w.cacheLength + 1; ++id) {
            const Kind expected = kinds.contains(id) ? kinds[id] : Kind::Outside;
            EXPECT_EQ(w.table.KindOf(id), expected) << "id " << id;
        }
    }
}

class WrapperTablesTest : public WrapperFixture {};

TEST_F(WrapperTablesTest, CachesHaveASlotForEveryIdAndStartFromTheComponent) {
    NetworkAnimator& animator = OwnerAnimator();
    NetworkAnimation& legacy = Owner<NetworkAnimation>();
    EXPECT_EQ(animator.CacheLength(), 189u);
    EXPECT_EQ(animator.EventIdCount(), 189u);
    EXPECT_EQ(legacy.CacheLength(), 41u);
    EXPECT_EQ(legacy.EventIdCount(), 41u);
    EXPECT_EQ(animator.CachedValue(9).Get<float>(), 1.0f);
    EXPECT_EQ(animator.CachedValue(4).Get<platform::AnimatorUpdateMode>(),
              platform::AnimatorUpdateMode::Normal);
    EXPECT_TRUE(animator.CachedValue(14).IsNull());  // no controller
    EXPECT_TRUE(animator.CachedValue(19).IsNull());
    EXPECT_EQ(legacy.CachedValue(1).Get<std::shared_ptr<const platform::AnimationClip>>(),
              legacy.Self()->clip);
    // Methods and their arguments start at id 6; their slots hold null as long as no call has
    // filled them.
    for (int32_t id = 6; id <= 40; ++id) EXPECT_TRUE(legacy.CachedValue(id).IsNull()) << id;
}

TEST_F(WrapperTablesTest, OperationsOnVacantArgumentOrOutsideIdsChangeNothing) {
    MakeCopy();
    struct Case {
        int32_t component;
        int32_t member;
    };
    // For component 0, 19 is vacant, 21 and 187 are arguments of methods 20 and 186, and 189 is
    // the first id past the cache. For component 1, 7 and 40 are arguments and 41 is past the end.
    const Case cases[] = {{0, 0},      {0, -3}, {0, 19}, {0, 21}, {0, 187}, {0, 189},
                          {0, 100000}, {1, 0},  {1, 7},  {1, 40}, {1, 41},  {1, -1}};
    NetworkAnimator& animator = CopyAnimator();
    NetworkAnimation& legacy = *Copy<NetworkAnimation>();
    // Slot 9 holds a float, as does the payload below, so a stray write to it would show.
    const platform::Boxed speed = animator.CachedValue(9);
    for (const Case& c : cases) {
        Operation opt(Command::BuildComponent, 15000);
        opt.index1 = c.component;
        opt.index2 = c.member;
        opt.buffer = Net::Serialize::NetConvertFast2::SerializeObject(7.0f)->ToArray(true);
        b.client->Receive({opt});
    }
    // Exactly one message per case, so no operation is dropped silently.
    EXPECT_EQ(Logged("不是可同步的属性或方法"), std::size(cases));
    EXPECT_TRUE(animator.Self()->calls.Calls().empty());
    EXPECT_TRUE(legacy.Self()->calls.Calls().empty());
    EXPECT_EQ(animator.CachedValue(9), speed);
    // 188 is a real method without arguments that no case addresses; its slot must stay null too.
    for (int32_t id : {19, 21, 187, 188}) EXPECT_TRUE(animator.CachedValue(id).IsNull()) << id;
    for (int32_t id : {7, 40}) EXPECT_TRUE(legacy.CachedValue(id).IsNull()) << id;
}

TEST_F(WrapperTablesTest, MembersWithoutABinderSendAnEmptyPayloadThatLeavesReceiversUnchanged) {
    MakeCopy();
    // Drops what making the copy sent, so that the count of five below covers only this test's
    // operations.
    a.client->TakeSent();
    NetworkAnimator& animator = OwnerAnimator();
    NetworkAnimation& legacy = Owner<NetworkAnimation>();
    auto controller =
        std::make_shared<const platform::AnimatorController>(platform::AnimatorController{"Knight"});
    animator.Set(NetworkAnimator::updateMode, platform::AnimatorUpdateMode::Physics);
    animator.Set(NetworkAnimator::runtimeAnimatorController, controller);
    animator.Call(NetworkAnimator::SetIKPosition)(platform::IkGoal::LeftHand, {1, 2, 3});
    legacy.Set(NetworkAnimation::wrapMode, platform::WrapMode::Loop);
    legacy.Call(NetworkAnimation::CrossFadeQueuedWithMode)("Run", 0.5f, platform::QueueMode::PlayNow);
    // The local part happened.
    EXPECT_EQ(animator.Self()->updateMode, platform::AnimatorUpdateMode::Physics);
    EXPECT_EQ(animator.Self()->runtimeAnimatorController, controller);
    EXPECT_EQ(legacy.Self()->wrapMode, platform::WrapMode::Loop);
    // The call stored its arguments in slots 31 to 33 of the sender, although nothing usable goes
    // out.
    EXPECT_EQ(legacy.CachedValue(31).Get<std::string>(), "Run");
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 5u);
    // The payload is empty as a whole: not even the string and the float of the cross-fade are
    // sent.
    for (const Operation& opt : sent) EXPECT_TRUE(opt.buffer.empty()) << opt.index2;
    EXPECT_GE(Logged("序列化"), 5u);

    Relay(a, {&a, &b});
    EXPECT_GE(Logged("请注册或绑定"), 3u);
    EXPECT_EQ(CopyAnimator().Self()->updateMode, platform::AnimatorUpdateMode::Normal);
    EXPECT_EQ(CopyAnimator().Self()->runtimeAnimatorController, nullptr);
    EXPECT_TRUE(CopyAnimator().Self()->calls.Calls().empty());
    EXPECT_EQ(Copy<NetworkAnimation>()->Self()->wrapMode, platform::WrapMode::Default);
    EXPECT_TRUE(Copy<NetworkAnimation>()->Self()->calls.Calls().empty());
    // A call that could not be read leaves the receiver's argument slots alone as well, so it does
    // not count there as the last call.
    EXPECT_TRUE(Copy<NetworkAnimation>()->CachedValue(31).IsNull());
}

}  // namespace
}  // namespace BuildComponent::Testing
