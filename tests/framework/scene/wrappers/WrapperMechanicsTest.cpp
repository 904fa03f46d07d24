/*
 * Follows operations from a wrapper into its peer's client and, through Relay or a direct Receive,
 * back to the same peer and on to the other. Time passes only when a test makes it: StepTimer
 * drives the re-sends, and Frames drives auto-check and object start-up and removal. The tests
 * then compare the operation list, the cache slots and the engine-side animator. Members are
 * addressed by id, and a method's arguments occupy the slots right after its id, so method 42
 * keeps its arguments in 43 and 44.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "tests/framework/scene/wrappers/WrapperFixture.h"

// What every wrapper shares: the setter, the synced call and its timed re-sends, the auto-check and the
// handler's refusals, through the animator's wrapper on two peers.

namespace BuildComponent::Testing {
namespace {

using Anim = NetworkAnimator;

class WrapperMechanicsTest : public WrapperFixture {};

// A property changes on the caller at once. Its operation carries the sender's uid, by which the
// sender ignores it on return while b applies it.
TEST_F(WrapperMechanicsTest, ASetterSendsOnceAndItsEchoIsIgnoredWhileAnotherPeerAppliesIt) {
    NetworkAnimator& mine = OwnerAnimator();
    mine.Set(Anim::speed, 1.0f);  // the value read at creation
    EXPECT_TRUE(Sent(a).empty());
    mine.Set(Anim::speed, 2.5f);
    mine.Set(Anim::speed, 2.5f);
    EXPECT_EQ(mine.Self()->speed, 2.5f);
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cmd, Command::BuildComponent);
    EXPECT_EQ(sent[0].identity, 15000);
    EXPECT_EQ(sent[0].index, 0);
    EXPECT_EQ(sent[0].index1, 0);
    EXPECT_EQ(sent[0].index2, 9);
    EXPECT_EQ(sent[0].uid, 10000);
    // The bare float, no type index.
    EXPECT_EQ(sent[0].buffer, Net::Serialize::NetConvertFast2::SerializeObject(2.5f)->ToArray(true));

    // a changes the speed again before its own operation comes back: the echo does not undo it.
    auto operations = a.client->TakeSent();
    // Written past the wrapper, so no second operation is sent. If the echo were applied, the
    // speed would fall back to 2.5.
    mine.Self()->speed = 3;
    a.client->Receive(operations);
    EXPECT_EQ(mine.Self()->speed, 3);
    b.client->Receive(operations);
    NetworkAnimator& theirs = CopyAnimator();
    EXPECT_EQ(theirs.Self()->speed, 2.5f);
    EXPECT_EQ(theirs.Get(Anim::speed), 2.5f);
    EXPECT_EQ(theirs.CachedValue(9).Get<float>(), 2.5f);
    theirs.Set(Anim::speed, 2.5f);  // b now knows the value
    EXPECT_TRUE(Sent(b).empty());
}

// Unlike a setter, a call only fills its argument slots and sends. The method runs when the
// operation arrives, on the caller as well as on b.
TEST_F(WrapperMechanicsTest, ASyncedMethodRunsOnEveryPeerOnlyWhenItsOperationComesBack) {
    MakeCopy();
    OwnerAnimator().Call(Anim::SetTriggerByName)("Attack");
    EXPECT_FALSE(OwnerAnimator().Self()->IsTriggerSet("Attack"));
    EXPECT_EQ(OwnerAnimator().CachedValue(49).Get<std::string>(), "Attack");
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].index2, 48);
    // No sender is named, so the caller does not discard the returning operation as its own echo.
    EXPECT_EQ(sent[0].uid, 0);
    EXPECT_EQ(sent[0].buffer.front(), 0);  // flags: no name, no hash

    Relay(a, {&a, &b});
    EXPECT_TRUE(OwnerAnimator().Self()->IsTriggerSet("Attack"));
    EXPECT_TRUE(CopyAnimator().Self()->IsTriggerSet("Attack"));

    // The same trigger again is not sent, on b either (the received call counts as the last one).
    OwnerAnimator().Call(Anim::SetTriggerByName)("Attack");
    CopyAnimator().Call(Anim::SetTriggerByName)("Attack");
    EXPECT_TRUE(Sent(a).empty());
    EXPECT_TRUE(Sent(b).empty());
    // The always option skips the comparison with the slots, so the unchanged trigger goes out.
    CopyAnimator().Call(Anim::SetTriggerByName)("Attack", {.always = true});
    EXPECT_EQ(Sent(b).size(), 1u);

    // A call whose operation never comes back runs nowhere.
    OwnerAnimator().Call(Anim::PlayByName)("Run");
    a.client->TakeSent();
    EXPECT_EQ(OwnerAnimator().Self()->calls.Count("Play"), 0u);
}

// executeNumber counts the repeats after the immediate send, so 3 gives four operations in all.
// The buffers must be identical, because a repeat sends the arguments of its original call.
TEST_F(WrapperMechanicsTest, TimedCallsSendOneOperationNowAndOnePerRepeat) {
    struct Case {
        const char* what;
        CallOptions options;
        int stepMs;
        // With a step of 1000 the checks fall at 1999, 2999, 3999 and 4999 ms. Repeats come due at
        // 1000, 2000 and 3000, which gives 2, 3, 4 and again 4.
        std::vector<size_t> totalAfterEachStep;
    };
    const Case cases[] = {
        {"three repeats a second apart", {.executeNumber = 3, .time = 1}, 1000, {2, 3, 4, 4}},
        {"two repeats half a second apart",
         {.always = true, .executeNumber = 2, .time = 0.5f},
         500,
         {2, 3, 3}},
        {"repeats at time 0 run on consecutive passes", {.executeNumber = 2, .time = 0}, 1, {2, 3, 3}},
        {"no repeat", {.time = 1}, 1000, {1, 1}},
    };
    float value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.client->TakeSent();
        // The value grows with each case, so a call without the always option is never dropped as
        // unchanged.
        OwnerAnimator().Call(Anim::SetFloatByName)("Blend", value += 1, c.options);
        EXPECT_EQ(Sent(a).size(), 1u);
        // Stops one millisecond before the first repeat is due, to show that it does not come
        // early.
        StepTimer(c.stepMs - 1);
        EXPECT_EQ(Sent(a).size(), 1u);
        for (size_t expected : c.totalAfterEachStep) {
            StepTimer(c.stepMs);
            EXPECT_EQ(Sent(a).size(), expected);
        }
        for (const Operation& opt : Sent(a)) EXPECT_EQ(opt.buffer, Sent(a).front().buffer);
    }
}

// A method has at most one running series, and EventId tells which. The id changes only when a
// timed call is really sent.
TEST_F(WrapperMechanicsTest, OnlyALaterTimedCallCancelsASeries) {
    NetworkAnimator& mine = OwnerAnimator();
    mine.Call(Anim::SetIntegerByName)("Combo", 1, {.executeNumber = 3, .time = 1});
    const int32_t first = mine.EventId(42);
    EXPECT_NE(first, 0);
    // Neither an untimed call nor a timed call dropped as unchanged stops the series; the series writes
    // its own arguments back into the slots.
    mine.Call(Anim::SetIntegerByName)("Combo", 2);
    mine.Call(Anim::SetIntegerByName)("Combo", 2, {.executeNumber = 5, .time = 1});
    EXPECT_EQ(mine.EventId(42), first);
    StepTimer(1000);
    EXPECT_EQ(mine.CachedValue(44).Get<int32_t>(), 1);
    // The first call, the untimed call with 2, and one repeat of the series. The timed call with 2
    // matched the slots and added nothing.
    EXPECT_EQ(Sent(a).size(), 3u);

    // A timed call that is sent replaces the series.
    mine.Call(Anim::SetIntegerByName)("Combo", 7, {.executeNumber = 1, .time = 1});
    EXPECT_NE(mine.EventId(42), first);
    a.client->TakeSent();
    // The first series had two repeats left, which would also have come due in this time. The
    // single operation is the new series' only repeat.
    StepTimer(3000);
    const auto later = Sent(a);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(mine.CachedValue(44).Get<int32_t>(), 7);
}

// With no arguments there is nothing that could differ from the slots, so such a call counts as
// unchanged unless always is set. A dropped call starts no timer either, hence the event id of 0.
TEST_F(WrapperMechanicsTest, AMethodWithoutParametersGoesOutOnlyWithAlways) {
    MakeCopy();
    OwnerAnimator().Call(Anim::Rebind)({.executeNumber = 3, .time = 1});
    StepTimer(4000);
    EXPECT_TRUE(Sent(a).empty());
    EXPECT_EQ(OwnerAnimator().EventId(188), 0);
    OwnerAnimator().Call(Anim::Rebind)({.always = true, .executeNumber = 1, .time = 1});
    StepTimer(1000);
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].buffer, std::vector<uint8_t>{0});
    Relay(a, {&a, &b});
    EXPECT_EQ(OwnerAnimator().Self()->calls.Count("Rebind"), 2u);
    EXPECT_EQ(CopyAnimator().Self()->calls.Count("Rebind"), 2u);
}

// A client whose operation list takes appends from any thread, as the real one does.
class LockedClient : public Net::Component::Testing::FakeSceneClient {
public:
    using FakeSceneClient::FakeSceneClient;
    void AddOperation(const Operation& opt) override {
        std::lock_guard<std::mutex> lock(mutex_);
        FakeSceneClient::AddOperation(opt);
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent.size();
    }

private:
    // Guards the inherited operation list, which the timer thread and the main thread both append
    // to.
    std::mutex mutex_;
};

// One thread runs the timer without pause while the main thread keeps starting new series, so both
// write the same argument slots and the same client.
TEST_F(WrapperMechanicsTest, ReSendsOnTheTimersThreadAndCallsOnTheMainThreadShareTheCache) {
    auto locked = std::make_shared<LockedClient>(10000);
    a.manager.SetClientProvider([locked] { return locked; });
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        while (!stop.load()) Net::Event::ThreadManager::Event().UpdateEvent(1);
    });
    NetworkAnimator& mine = OwnerAnimator();
    for (int32_t i = 0; i < 300; ++i) {
        // Time 0 puts the repeats on consecutive passes, so they overlap the next calls. The
        // values stay within 0 to 2, so whichever write a read sees, it must be an integer below
        // 3.
        mine.Call(Anim::SetIntegerByName)("Combo", i % 3, {.always = true, .executeNumber = 4, .time = 0});
        const platform::Boxed value = mine.CachedValue(44);
        ASSERT_TRUE(value.Is<int32_t>());
        ASSERT_LT(value.Get<int32_t>(), 3);
    }
    stop = true;
    timer.join();
    // Runs the repeats still pending, now on this thread. The join comes first so that just one
    // thread steps the timer.
    StepTimer(10);
    // Only the 300 immediate sends are certain. How many repeats get through before the next call
    // replaces their series depends on thread timing.
    EXPECT_GE(locked->Count(), 300u);
    EXPECT_EQ(mine.CachedValue(43).Get<std::string>(), "Combo");
}

// Destroys the knight with two of its three repeats still pending, then steps well past the time
// both were due.
TEST_F(WrapperMechanicsTest, ReSendsOfADestroyedWrapperSendNothing) {
    OwnerAnimator().Call(Anim::SetTriggerByName)("Wave", {.executeNumber = 3, .time = 1});
    StepTimer(1000);
    EXPECT_EQ(Sent(a).size(), 2u);
    engine->Destroy(*owner);
    Frames(1);
    a.client->TakeSent();
    StepTimer(3000);
    EXPECT_TRUE(Sent(a).empty());
}

// Changes made straight on the animator are found by comparing it with the slots. They go out in
// id order, 3 before 9, although speed (9) was written first.
TEST_F(WrapperMechanicsTest, AutoCheckSendsEachPropertyChangedOnTheEngineObjectOnce) {
    MakeCopy();
    a.client->TakeSent();
    platform::Animator& engineSide = *OwnerAnimator().Self();
    engineSide.speed = 4;
    engineSide.applyRootMotion = true;
    Frames(3);  // a send tick, with auto-check off
    EXPECT_TRUE(Sent(a).empty());

    OwnerAnimator().autoCheck = true;
    Frames(3);
    auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].index2, 3);
    EXPECT_EQ(sent[1].index2, 9);
    Relay(a, {&a, &b});
    EXPECT_EQ(CopyAnimator().Self()->speed, 4);
    EXPECT_TRUE(CopyAnimator().Self()->applyRootMotion);
    Frames(3);
    EXPECT_TRUE(Sent(a).empty());

    // A vector with a NaN component never equals its slot: it goes out at every pass.
    engineSide.bodyPosition = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    // Twice the frames of the earlier rounds, enough for at least two passes, each of which sends
    // the vector again.
    Frames(6);
    EXPECT_GE(Sent(a).size(), 2u);
    for (const Operation& opt : Sent(a)) EXPECT_EQ(opt.index2, 5);
}

// Each case must leave b's animator untouched: no engine call recorded and the speed still at 1.
// Method 20 takes a name and a float, kept in slots 21 and 22.
TEST_F(WrapperMechanicsTest, BadOperationsFromAPeerAreLoggedAndDropped) {
    MakeCopy();
    NetworkAnimator& theirs = CopyAnimator();
    // Encodes arguments as a call's buffer, so the cases built with it decode properly and fail on
    // argument count or type.
    auto call = [](std::vector<platform::Boxed> args) {
        Net::Share::RPCModel model;
        model.pars = std::move(args);
        return Net::Serialize::NetConvertFast2::SerializeModel(model);
    };
    struct Case {
        const char* what;
        int32_t member;
        std::vector<uint8_t> buffer;
        const char* logged;
        // Defaults to the wrappers' own command; just the last case replaces it.
        uint8_t cmd = Command::BuildComponent;
    };
    const Case cases[] = {
        {"a float property cut short", 9, {4, 1}, "无法解析"},
        {"a call that does not decode", 20, {7, 7}, "调用无法解析"},
        {"too few arguments", 20, call({std::string("Blend")}), "只带1个参数"},
        {"an argument of another type", 20, call({std::string("Blend"), 2.0}), "第2个参数的类型不符"},
        {"too many arguments", 48, call({std::string("Jump"), 1}), "只需要1个"},
        {"a null where a float goes", 20, call({std::string("Blend"), platform::Boxed()}), "第2个参数"},
        {"a Transform operation in the wrapper's slot (its child number 9)", 9,
         Net::Serialize::NetConvertFast2::SerializeObject(7.0f)->ToArray(true), "不是组件操作",
         Command::Transform},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Operation opt(c.cmd, 15000);
        opt.index2 = c.member;
        opt.uid = 10000;
        opt.buffer = c.buffer;
        b.client->Receive({opt});
        EXPECT_GE(Logged(c.logged), 1u);
        EXPECT_TRUE(theirs.Self()->calls.Calls().empty());
        EXPECT_EQ(theirs.Self()->speed, 1);
    }
    // Arguments read before the failure keep their place in the cache, a wrongly typed one included.
    EXPECT_EQ(theirs.CachedValue(21).Get<std::string>(), "Blend");
    // The case with a null argument runs after the one with the double 2.0, so null is what slot
    // 22 holds in the end.
    EXPECT_TRUE(theirs.CachedValue(22).IsNull());
}

}  // namespace
}  // namespace BuildComponent::Testing
