/*
 * Drives the legacy animation wrapper on two peers, a as owner and b with the copy. Calling a
 * method only fills its argument slots and, if an argument differs from the last call, sends an
 * operation; the component itself acts when the relay brings that operation back. Tests therefore
 * check the sent list before Relay and the components after it.
 */
#include <gtest/gtest.h>

#include "tests/framework/scene/wrappers/WrapperFixture.h"

// The legacy animation wrapper: overloads with slots of their own, the argument-less play of the
// default clip, and the method with the highest id.

namespace BuildComponent::Testing {
namespace {

using Legacy = NetworkAnimation;

// Theirs() dereferences the copy, so it is usable only after MakeCopy. Sent operations and
// recorded calls are cleared last, leaving each test an empty start.
class NetworkAnimationTest : public WrapperFixture {
protected:
    void SetUp() override {
        WrapperFixture::SetUp();
        MakeCopy();
        a.client->TakeSent();
        Mine().Self()->calls.Clear();
        Theirs().Self()->calls.Clear();
    }
    NetworkAnimation& Mine() { return Owner<NetworkAnimation>(); }
    NetworkAnimation& Theirs() { return *Copy<NetworkAnimation>(); }
};

// Without arguments there is nothing that can differ, so neither the plain call nor the repeated
// one is sent, even after the timer has run.
TEST_F(NetworkAnimationTest, PlayingTheDefaultClipGoesOutOnlyWithAlwaysAndPlaysItEverywhere) {
    Mine().Call(Legacy::PlayDefault)();
    Mine().Call(Legacy::PlayDefault)({.executeNumber = 3, .time = 1});
    StepTimer(4000);
    EXPECT_TRUE(Sent(a).empty());
    Mine().Call(Legacy::PlayDefault)({.always = true});
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].index1, 1);
    EXPECT_EQ(sent[0].index2, 10);
    EXPECT_EQ(sent[0].buffer, std::vector<uint8_t>{0});
    EXPECT_FALSE(Mine().Self()->IsPlaying("Idle"));
    Relay(a, {&a, &b});
    EXPECT_TRUE(Mine().Self()->IsPlaying("Idle"));
    EXPECT_TRUE(Theirs().Self()->IsPlaying("Idle"));
}

TEST_F(NetworkAnimationTest, OverloadsCompareOnlyTheirOwnSlots) {
    Mine().Call(Legacy::Play)("Run");
    Mine().Call(Legacy::Play)("Run");
    Mine().Call(Legacy::CrossFade)("Run");
    Mine().Call(Legacy::CrossFadeOver)("Run", platform::LegacyAnimation::kDefaultFadeLength);
    // The second Play repeats "Run" and is held back. CrossFade and CrossFadeOver still go out
    // with the same clip, as each compares its own slots.
    EXPECT_EQ(Sent(a).size(), 3u);
    // The queued cross-fade with a queue mode goes out when any one of its arguments differs.
    Mine().Call(Legacy::CrossFadeQueued)("Run");
    Mine().Call(Legacy::CrossFadeQueuedOver)("Run", 0.3f);
    Mine().Call(Legacy::CrossFadeQueuedWithMode)("Run", 0.3f, platform::QueueMode::CompleteOthers);
    Mine().Call(Legacy::CrossFadeQueuedWithMode)("Run", 0.3f, platform::QueueMode::CompleteOthers);
    Mine().Call(Legacy::CrossFadeQueuedWithMode)("Run", 0.3f, platform::QueueMode::PlayNow);
    // Sent does not empty the list: three from before, plus three first calls and the one with
    // PlayNow.
    EXPECT_EQ(Sent(a).size(), 7u);

    // A call received from b counts as the last call on a.
    a.client->TakeSent();
    Theirs().Call(Legacy::Play)("Idle");
    Relay(b, {&a, &b});
    EXPECT_TRUE(Mine().Self()->IsPlaying("Idle"));
    // Slot 14 held "Run" from a's own call; the received call replaced it, which makes the next
    // Play("Idle") a repeat.
    EXPECT_EQ(Mine().CachedValue(14).Get<std::string>(), "Idle");
    Mine().Call(Legacy::Play)("Idle");
    EXPECT_TRUE(Sent(a).empty());
}

TEST_F(NetworkAnimationTest, RemovingAClipUsesTheHighestSlotAndRemovesItOnEveryPeer) {
    Mine().Call(Legacy::RemoveClip)("Run");
    EXPECT_EQ(Mine().CachedValue(40).Get<std::string>(), "Run");
    EXPECT_TRUE(Mine().Self()->HasClip("Run"));
    Relay(a, {&a, &b});
    EXPECT_FALSE(Mine().Self()->HasClip("Run"));
    EXPECT_FALSE(Theirs().Self()->HasClip("Run"));
    EXPECT_EQ(Theirs().CachedValue(40).Get<std::string>(), "Run");
}

// A property carrying the receiver's own user id is skipped, while a method must still run,
// because the caller's component acts only on the returned operation.
TEST_F(NetworkAnimationTest, AMethodRunsWhateverItsUserIdAndAPropertyNotWithTheReceiversOwn) {
    Operation property(Command::BuildComponent, 15000);
    property.index1 = 1;
    property.index2 = 4;
    property.uid = 10001;  // b's own
    property.buffer = Net::Serialize::NetConvertFast2::SerializeObject(true)->ToArray(true);
    b.client->Receive({property});
    EXPECT_FALSE(Theirs().Self()->animatePhysics);
    property.uid = 10000;
    b.client->Receive({property});
    EXPECT_TRUE(Theirs().Self()->animatePhysics);

    Theirs().Call(Legacy::PlayQueued)("Run");
    auto call = b.client->TakeSent();
    ASSERT_EQ(call.size(), 1u);
    call[0].uid = 10001;
    b.client->Receive(call);
    EXPECT_EQ(Theirs().Self()->Queued(), std::vector<std::string>{"Run"});
}

}  // namespace
}  // namespace BuildComponent::Testing
