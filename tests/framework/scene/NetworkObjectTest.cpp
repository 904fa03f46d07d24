/*
 * Checks how networked objects get, share and give back their integer identities, first on the
 * bare range arithmetic and then on peers in a running scene. An object added to a peer has no
 * identity until a frame runs its start step; it then keeps a preset one or takes the next from
 * the peer's range, and the manager maps the identity to it. Destroying it starts a one-second
 * grace, after which the identity leaves the map and may enter the pool. The tests therefore
 * interleave scene changes with Frames and Seconds, and the order of those calls decides the
 * outcome.
 */
#include "framework/scene/NetworkObject.h"

#include <gtest/gtest.h>

#include <climits>

#include "framework/scene/Command.h"
#include "framework/scene/NetworkIdentityRange.h"
#include "platform/engine/Handle.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

using Testing::Peer;

// The start is (uid - 9999) * capacity + 10000 modulo 2^32, so uid 10001 with capacity 5000 gives
// 2 * 5000 + 10000 = 20000. The last row starts at 19999 and its end wraps to a negative number,
// so InRange cannot be a plain signed comparison with both bounds.
TEST(NetworkIdentityRangeTest, RangesFollowTheUserIdAndWrapInUnsigned32Bit) {
    struct Case {
        int32_t uid;
        int32_t capacity;
        int32_t first;
    };
    const Case cases[] = {
        {10000, 5000, 15000},
        {10001, 5000, 20000},
        {9999, 5000, 10000},
        // Values from the network that would overflow signed arithmetic wrap instead.
        {INT32_MAX, 5000, static_cast<int32_t>((uint32_t(INT32_MAX) - 9999u) * 5000u + 10000u)},
        {INT32_MIN, INT32_MAX,
         static_cast<int32_t>((uint32_t(INT32_MIN) - 9999u) * uint32_t(INT32_MAX) + 10000u)},
    };
    for (const Case& c : cases) {
        NetworkIdentityRange range;
        range.Init(c.capacity, c.uid);
        EXPECT_EQ(range.IDENTITY, c.first) << c.uid;
        EXPECT_EQ(range.GetUserIdOffset(c.uid), c.first) << c.uid;
        EXPECT_TRUE(NetworkIdentityRange::InRange(c.first, c.first, c.capacity));
        EXPECT_TRUE(NetworkIdentityRange::InRange(range.IDENTITY_MAX - 1, c.first, c.capacity));
        // IDENTITY_MAX is exclusive: with start 15000 and capacity 5000 the last member is 19999.
        EXPECT_FALSE(NetworkIdentityRange::InRange(range.IDENTITY_MAX, c.first, c.capacity));
        EXPECT_FALSE(NetworkIdentityRange::InRange(c.first - 1, c.first, c.capacity));
    }

    // A range that runs past the largest identity (uid 715834548 starts at 2147483647) still hands
    // out exactly Capacity identities.
    NetworkIdentityRange edge;
    // (715834548 - 9999) * 3 + 10000 is exactly 2147483647, so the second identity already wraps
    // to INT32_MIN. A signed less-than against the end would hand out none.
    edge.Init(3, 715834548);
    EXPECT_EQ(edge.IDENTITY, INT32_MAX);
    std::vector<int32_t> taken;
    for (int32_t next = 0; edge.Take(next);) taken.push_back(next);
    EXPECT_EQ(taken, (std::vector<int32_t>{INT32_MAX, INT32_MIN, INT32_MIN + 1}));

    NetworkIdentityRange idle;
    idle.PushIdentity(15000);  // not initialised: dropped
    EXPECT_TRUE(idle.IDENTITY_POOL.empty());
    EXPECT_FALSE(idle.IsInitIdentity());
    EXPECT_EQ(idle.IDENTITY, -1);
}

class NetworkObjectTest : public Testing::SceneFixture {};

TEST_F(NetworkObjectTest, LocalObjectsCountFrom15000AndTheRangeEndsAt20000) {
    Peer peer(*engine, "Peer", 10000);
    platform::Handle<NetworkObject> first = peer.AddLocal("A").GetComponent<NetworkObject>();
    platform::Handle<NetworkObject> second = peer.AddLocal("B").GetComponent<NetworkObject>();
    Frames(1);
    EXPECT_EQ(first->Identity(), 15000);
    EXPECT_EQ(second->Identity(), 15001);
    EXPECT_EQ(peer.manager.Identities().IDENTITY_MAX, 20000);
    EXPECT_EQ(peer.Mapped(15001), second.Get());

    // Jump to the end of the range: 19999 is the last one handed out, 20000 is refused.
    peer.manager.Identities().IDENTITY = 19999;
    // IDENTITY is the next number to hand out, so writing it skips ahead without creating
    // thousands of objects. The two objects start in the order they were added, and the first gets
    // the last free number.
    platform::Handle<NetworkObject> last = peer.AddLocal("Last").GetComponent<NetworkObject>();
    platform::Handle<NetworkObject> refused = peer.AddLocal("Refused").GetComponent<NetworkObject>();
    Frames(1);
    EXPECT_EQ(last->Identity(), 19999);
    // An object that gets no identity is destroyed rather than left in the scene unregistered.
    EXPECT_FALSE(refused.Alive());
    EXPECT_EQ(Logged("网络标识已用完! 如果有需要请加大网络标识数量NetworkObject.Init(10000);"), 1u);
    EXPECT_EQ(peer.Mapped(20000), nullptr);
}

TEST_F(NetworkObjectTest, ADestroyedIdentityReturnsToThePoolAfterOneSecondAndIsReusedOldestFirst) {
    Peer peer(*engine, "Peer", 10000);
    platform::SceneObject& a = peer.AddLocal("A");
    platform::SceneObject& b = peer.AddLocal("B");
    Frames(1);
    peer.client->TakeSent();
    engine->Destroy(b);  // 15001 first, then 15000
    // The frame between the two destroys makes b's release the earlier one, which fixes the pool
    // order checked below.
    Frames(1);
    engine->Destroy(a);
    Frames(1);
    const auto destroys = peer.client->SentOf(Command::Destroy);
    ASSERT_EQ(destroys.size(), 2u);
    EXPECT_EQ(destroys[0].identity, 15001);
    EXPECT_EQ(destroys[1].identity, 15000);

    // Within the second the identities stay mapped (reading empty) and out of the pool.
    Seconds(0.9);
    EXPECT_TRUE(peer.manager.Identities().IDENTITY_POOL.empty());
    EXPECT_TRUE(peer.manager.identitys.ContainsKey(15001));
    Seconds(0.2);
    EXPECT_EQ(peer.manager.Identities().IDENTITY_POOL, (std::deque<int32_t>{15001, 15000}));
    EXPECT_FALSE(peer.manager.identitys.ContainsKey(15000));

    // The pool is served from its front and before the counter: C and D take 15001 and 15000 from
    // it, and E gets the counter's next number, 15002.
    platform::Handle<NetworkObject> next = peer.AddLocal("C").GetComponent<NetworkObject>();
    platform::Handle<NetworkObject> after = peer.AddLocal("D").GetComponent<NetworkObject>();
    platform::Handle<NetworkObject> fresh = peer.AddLocal("E").GetComponent<NetworkObject>();
    Frames(1);
    EXPECT_EQ(next->Identity(), 15001);
    EXPECT_EQ(after->Identity(), 15000);
    EXPECT_EQ(fresh->Identity(), 15002);
}

// The release due one second after the first object's end must check who holds the identity by
// then. Pooling 15000 here would hand the same number to a later object while this one is alive.
TEST_F(NetworkObjectTest, AnIdentityTakenAgainWithinTheGraceIsNeitherUnmappedNorPooled) {
    Peer peer(*engine, "Peer", 10000);
    platform::SceneObject& first = peer.AddLocal("First");
    Frames(1);
    engine->Destroy(first);
    Frames(1);
    NetworkObject& again = *peer.AddLocal("Again").GetComponent<NetworkObject>();
    again.identity = 15000;  // preset to the identity still in its grace
    Frames(1);
    Seconds(1.1);
    EXPECT_EQ(peer.Mapped(15000), &again);
    EXPECT_TRUE(peer.manager.Identities().IDENTITY_POOL.empty());
}

// Before the connection there is no range, so an object with a preset identity can register while
// one without is destroyed with a log line. Identity 42 also lies outside 15000 to 19999, the
// range this client gets in the frame after connecting.
TEST_F(NetworkObjectTest, PresetIdentitiesRegisterBeforeTheRangeAndNeverEnterThePool) {
    Peer peer(*engine, "Peer", 10000, /*connected=*/false);
    platform::SceneObject& preset = peer.AddLocal("Preset");
    preset.GetComponent<NetworkObject>()->identity = 42;
    platform::Handle<NetworkObject> unset = peer.AddLocal("Unset").GetComponent<NetworkObject>();
    Frames(1);
    EXPECT_EQ(preset.GetComponent<NetworkObject>()->Identity(), 42);
    EXPECT_EQ(peer.Mapped(42), preset.GetComponent<NetworkObject>());
    EXPECT_FALSE(unset.Alive());
    EXPECT_EQ(Logged("网络标识未初始化，请调用NetworkObject.Init(5000);初始化"), 1u);

    peer.client->connected = true;
    Frames(1);
    ASSERT_TRUE(peer.manager.Identities().IsInitIdentity());
    engine->Destroy(preset);
    engine->Destroy(preset);  // twice is once
    Seconds(1.1);
    EXPECT_TRUE(peer.client->SentOf(Command::Destroy).empty());
    EXPECT_TRUE(peer.manager.Identities().IDENTITY_POOL.empty());
    EXPECT_FALSE(peer.manager.identitys.ContainsKey(42));
}

TEST_F(NetworkObjectTest, WithoutAManagerOrAfterTheWaitTheObjectIsRefused) {
    // A preset identity does not help here: without a manager there is no map to register in, so
    // the object is destroyed.
    platform::Handle<NetworkObject> orphan = engine->CreateObject("Orphan").AddComponent<NetworkObject>();
    orphan->identity = 7;
    Frames(1);
    EXPECT_FALSE(orphan.Alive());
    EXPECT_EQ(Logged("没有找到NetworkSceneManager组件！NetworkIdentity组件无效！"), 1u);

    // A client that never connects: after 10 s of wall clock the manager gives up.
    Peer peer(*engine, "Peer", 10000, /*connected=*/false);
    Frames(1);
    // The limit is measured on the wall clock, so the test moves that clock itself; 10001 ms is
    // just past it. A connection made afterwards no longer brings a range or an operation handler.
    clock->Advance(10001);
    Frames(1);
    EXPECT_EQ(Logged("连接超时!"), 1u);
    peer.client->connected = true;
    Frames(2);
    EXPECT_FALSE(peer.manager.Identities().IsInitIdentity());
    EXPECT_TRUE(peer.client->onOperationSync.Empty());
}

TEST_F(NetworkObjectTest, TheNewerOfTwoObjectsClaimingAnIdentityKeepsIt) {
    Peer peer(*engine, "Peer", 10000);
    platform::Handle<NetworkObject> older = peer.AddLocal("Older").GetComponent<NetworkObject>();
    Frames(1);
    NetworkObject& newer = *peer.AddLocal("Newer").GetComponent<NetworkObject>();
    // Presetting 15000 creates the conflict when the newer object starts. The map entry passes to
    // the newer object, and the older one's end must leave that entry alone.
    newer.identity = older->Identity();
    Frames(2);
    EXPECT_FALSE(older.Alive());
    EXPECT_EQ(peer.Mapped(15000), &newer);
    EXPECT_EQ(Logged("uid:15000发生了两次实例化! 本地的实例化和网络同步下来的identity冲突"), 1u);
    // The older one released nothing and sent no destroy.
    Seconds(1.1);
    EXPECT_TRUE(peer.client->SentOf(Command::Destroy).empty());
    EXPECT_EQ(peer.Mapped(15000), &newer);

    // ReInit on an object already registered keeps its identity and map entry instead of drawing
    // 15001 from the range.
    newer.ReInit();
    EXPECT_EQ(newer.Identity(), 15000);
    EXPECT_EQ(peer.Mapped(15000), &newer);
}

}  // namespace
}  // namespace Net::Component
