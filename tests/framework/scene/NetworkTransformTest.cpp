/*
 * Tests how a transform synchroniser sends, receives and applies poses between two peers, a and b.
 * Objects made on a act as the owner's; copies on b arise from operations handed to its client,
 * built by hand or relayed from a. A case sets a mode, runs frames on the engine's clock, then
 * inspects sent operations, the pose or the log. Receive and frames are separate steps: some
 * effects show once Receive returns, others only after a frame, so the place of a check matters.
 * Cases in a loop share one fixture, so they clean up or take a fresh identity.
 */
#include "framework/scene/NetworkTransformBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/engine/Handle.h"
#include "tests/framework/scene/TransformFixture.h"

namespace Net::Component {
namespace {

using Testing::Probe;
using Testing::Relay;

// GoogleTest builds a new fixture for each test but not for each case of a loop, so sent
// operations and log counts carry over from case to case within a test.
class NetworkTransformTest : public Testing::TransformFixture {
protected:
    void SetUp() override {
        TransformFixture::SetUp();
        platform::SceneObject& shape = AddTemplate("Mover", 0);
        shape.AddComponent<NetworkTransform>();
        // Comes after the transform, so an operation with index1 = 1 addresses this component and
        // not the transform. The tests that need a copy without a mode rely on this order.
        shape.AddComponent<Probe>();
        UseTemplate(shape);
        Frames(1);
    }

    // The mode is set before any frame runs, so the transform starts with it. Callers must run a
    // frame before they expect a first pose to have been sent.
    NetworkTransform& AddOwned(SyncMode mode, bool fixedSync = true) {
        NetworkTransform& mover = a.AddLocal("Owned").AddComponent<NetworkTransform>();
        mover.syncMode = mode;
        mover.fixedSync = fixedSync;
        return mover;
    }
    size_t SentFor(int32_t identity) {
        size_t count = 0;
        for (const auto& opt : TransformsSent(a)) count += opt.identity == identity ? 1 : 0;
        return count;
    }
    // Frames of `dt` for `seconds`, moving `mover` a little before each when `moving`.
    void Run(NetworkTransform& mover, double seconds, float dt, bool moving) {
        // The end is measured on the engine's clock, so the length is simulated time. The 1e-9
        // slack keeps a rounding error smaller than that from costing one more frame.
        const double until = engine->Time().Time() + seconds;
        while (engine->Time().Time() < until - 1e-9) {
            if (moving) {
                platform::Transform& transform = mover.GetTransform();
                // A step of 0.01 is far above the position tolerance, so each frame counts as
                // movement, yet it is small enough that a short run stays near the start: 0.1 s in
                // frames of 0.02 s moves about 0.05.
                transform.SetPosition(transform.Position() + platform::Vector3{0.01f, 0, 0});
            }
            engine->RunFrame(dt);
        }
    }
    // b's copy with `identity` (made by an operation of a).
    NetworkTransform* CopyAt(int32_t identity) {
        NetworkObject* copy = b.Mapped(identity);
        return copy != nullptr ? copy->GetSceneObject().GetComponent<NetworkTransform>() : nullptr;
    }
};

TEST_F(NetworkTransformTest, SendsAtMost30ATimeWhileMovingOnceASecondStandingWithFixedSyncElseNone) {
    struct Case {
        const char* name;
        bool moving;
        bool fixedSync;
        double window;
        size_t least;
        size_t most;
    };
    // An interval of 1/30 s can end only on a frame: 33.3 ms is first passed at 35 ms, and 1000 /
    // 35 gives 28, so the lower bound leaves room for that rounding. Standing for 3.5 s holds the
    // sends at about 1, 2 and 3 s; the extra half second keeps the end of the window away from the
    // fourth.
    const Case cases[] = {
        {"moving", true, true, 1.0, 28, 30},
        {"standing, fixedSync", false, true, 3.5, 3, 3},
        {"standing, no fixedSync", false, false, 3.5, 0, 0},
    };
    constexpr float kDt = 0.005f;  // 200 frames a second: the check rate, not the frame rate, limits
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkTransform& mover = AddOwned(SyncMode::Local, c.fixedSync);
        engine->RunFrame(kDt);  // starts it; the first check sends the pose
        const int32_t identity = mover.NetObj()->Identity();
        ASSERT_EQ(SentFor(identity), 1u);
        // Drops the first pose, which would otherwise be counted as part of the window.
        a.client->TakeSent();
        Run(mover, c.window, kDt, c.moving);
        EXPECT_GE(SentFor(identity), c.least);
        EXPECT_LE(SentFor(identity), c.most);
        engine->Destroy(mover.GetSceneObject());
        engine->RunFrame(kDt);
        a.client->TakeSent();
    }
}

TEST_F(NetworkTransformTest, OnlyChangesBeyondTheTolerancesAreSent) {
    using Change = std::function<void(platform::Transform&)>;
    struct Case {
        const char* name;
        Change change;
        bool sent;
    };
    // The steps lie on both sides of a squared distance of about 1e-10: 2e-5 squared is 4e-10 and
    // counts as a change, 5e-6 squared is 2.5e-11 and does not. The scale cases use the same two
    // steps.
    const auto move = [](float dx) { return [dx](platform::Transform& t) { t.SetPosition({dx, 0, 0}); }; };
    // A quaternion dot product gives the cosine of half the angle. For 0.5 degrees that is cos
    // 0.25° = 0.9999905, below the limit, so it is sent; for 0.1 degrees it is cos 0.05° =
    // 0.9999996, above it.
    const auto turn = [](float degrees) {
        return
            [degrees](platform::Transform& t) { t.SetRotation(platform::Quaternion::Euler(0, degrees, 0)); };
    };
    const auto grow = [](float ds) {
        return [ds](platform::Transform& t) { t.SetLocalScale({1 + ds, 1, 1}); };
    };
    const Case cases[] = {
        {"position by 2e-5", move(2e-5f), true},
        {"position by 5e-6", move(5e-6f), false},
        // A dot product with the last rotation above 0.999999 is no change: 0.1 degrees stays below.
        {"rotation by 0.5 degrees", turn(0.5f), true},
        {"rotation by 0.1 degrees", turn(0.1f), false},
        // Scale counts even though it is not synchronised.
        {"scale by 2e-5", grow(2e-5f), true},
        {"scale by 5e-6", grow(5e-6f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With fixedSync on, the once-a-second send of a standing object could be mistaken for a
        // reaction to the change, so it is off here.
        NetworkTransform& mover = AddOwned(SyncMode::Local, false);
        Frames(1);
        a.client->TakeSent();
        c.change(mover.GetTransform());
        // Several frames give the send check time to come round. Only one operation may result,
        // because the pose just sent becomes the one that later checks compare with.
        Frames(5);
        const auto sent = TransformsSent(a);
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent && !sent.empty()) {
            // The scale travels in direction. It stays zero even in the case where the scale
            // change itself caused the send.
            EXPECT_TRUE(sent[0].direction.Equals(Net::Vector3::zero()));
        }
        // The count above takes in every transform a sent, whatever its identity, so this mover
        // must be gone and the list empty before the next case.
        engine->Destroy(mover.GetSceneObject());
        Frames(1);
        a.client->TakeSent();
    }
}

TEST_F(NetworkTransformTest, TheOperationCarriesTheModeTheAddressAndOnlyTheSynchronisedParts) {
    struct Case {
        bool position, rotation, scale;
    };
    const Case cases[] = {{true, true, false}, {false, false, true}, {true, false, true}};
    const platform::Quaternion turned = platform::Quaternion::Euler(0, 90, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << c.rotation << c.scale);
        platform::SceneObject& object = a.AddLocal("Owned");
        object.GetComponent<NetworkObject>()->registerObjectIndex = 2;
        // Added ahead of the transform so that the transform is the second component, which is why
        // index1 is expected to be 1 and not 0.
        object.AddComponent<Probe>();
        NetworkTransform& mover = object.AddComponent<NetworkTransform>();
        mover.syncMode = SyncMode::Control;
        mover.syncPosition = c.position;
        mover.syncRotation = c.rotation;
        mover.syncScale = c.scale;
        // Each part of the pose differs from zero, so a part that was left out can be told from
        // one that was sent.
        object.GetTransform().SetPosition({1, 2, 3});
        object.GetTransform().SetRotation(turned);
        object.GetTransform().SetLocalScale({2, 2, 2});
        Frames(1);
        const auto sent = a.client->TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        const Share::Operation& opt = sent[0];
        EXPECT_EQ(opt.cmd, Command::Transform);
        EXPECT_EQ(opt.cmd1, static_cast<uint8_t>(SyncMode::Control));
        EXPECT_EQ(opt.identity, object.GetComponent<NetworkObject>()->Identity());
        EXPECT_EQ(opt.uid, 10000);
        EXPECT_EQ(opt.index, 2);
        EXPECT_EQ(opt.index1, 1);
        EXPECT_EQ(opt.index2, 0);
        // A part that is not synchronised travels as all zeros. For the rotation that means four
        // zeros and not the identity, which would be a rotation of its own.
        EXPECT_TRUE(opt.position.Equals(c.position ? Net::Vector3(1, 2, 3) : Net::Vector3::zero()));
        EXPECT_TRUE(opt.rotation.Equals(c.rotation ? Net::Quaternion(turned) : Net::Quaternion::zero));
        EXPECT_TRUE(opt.direction.Equals(c.scale ? Net::Vector3(2, 2, 2) : Net::Vector3::zero()));
        engine->Destroy(object);
        Frames(1);
        a.client->TakeSent();
    }
}

TEST_F(NetworkTransformTest, AnOwnerTakesNoPoseFromItsEchoNorFromACopyNotEvenTheHoldOff) {
    // Its own echo, and another client's operation (a snapping copy's periodic send), in every mode in
    // which the owner sends.
    struct Case {
        SyncMode mode;
        int32_t uid;
    };
    const Case cases[] = {{SyncMode::Control, 10000},
                          {SyncMode::Control, 10001},
                          {SyncMode::SynchronizedAll, 10001},
                          {SyncMode::Local, 10001},
                          {SyncMode::Authorize, 10001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " from " << c.uid);
        NetworkTransform& mover = AddOwned(c.mode);
        Frames(1);
        // The pose lies at x = 50, far from anything the mover reaches by itself, so taking even a
        // fraction of it would show.
        Share::Operation received = FromOwner(SyncMode::SynchronizedAll, {50, 0, 0});
        received.identity = mover.NetObj()->Identity();
        received.uid = c.uid;
        a.client->Receive({received});
        // Checked before any frame runs, to catch a snap made during Receive; the check after the
        // run catches a gradual pull.
        EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 0);
        a.client->TakeSent();
        Run(mover, 0.1, 0.02f, true);
        // A send within 0.1 s of the receipt shows that the received operation did not make the
        // owner pause its own sends.
        EXPECT_FALSE(TransformsSent(a).empty());
        // The mover's own steps add up to well under 1, while covering just 0.3 of the way to 50
        // in a single frame would already bring it to about 15.
        EXPECT_LT(mover.GetTransform().Position().x, 1);
        engine->Destroy(mover.GetSceneObject());
        Frames(1);
        a.client->TakeSent();
    }
}

TEST_F(NetworkTransformTest, ACopyCreatedByATransformOperationTakesItsModeFromTheSenderAndSnaps) {
    struct Case {
        uint8_t cmd1;
        SyncMode mode;
    };
    // Covers sender modes 0 to 5 by number. Modes 1 and 4 give a snapping copy (SynchronizedAll),
    // the other four a following one (Synchronized).
    const Case cases[] = {
        {0, SyncMode::Synchronized}, {1, SyncMode::SynchronizedAll}, {2, SyncMode::Synchronized},
        {3, SyncMode::Synchronized}, {4, SyncMode::SynchronizedAll}, {5, SyncMode::Synchronized},
    };
    int32_t identity = 15000;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cmd1));
        Share::Operation create =
            FromOwner(SyncMode::Local, {4, 5, 6}, platform::Quaternion::Euler(0, 30, 0));
        create.cmd1 = c.cmd1;
        // A new identity makes Receive create another copy; with the old one the operation would
        // go to the copy of the previous case.
        create.identity = ++identity;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->currMode, c.mode);
        // No frame has run since Receive, so the pose was set at creation. This holds for
        // following copies too, which only ease towards later poses.
        EXPECT_TRUE(copy->GetTransform().Position() == Net::Vector3(4, 5, 6));
        EXPECT_TRUE(copy->GetTransform().Rotation() ==
                    Net::Quaternion(platform::Quaternion::Euler(0, 30, 0)));
    }
    // A late operation of this client's own (released) object makes no copy of it.
    Share::Operation late = FromOwner(SyncMode::Control, {7, 0, 0});
    // 10001 is b's own user id, so to b this looks like an operation it sent itself.
    late.uid = 10001;
    late.identity = ++identity;
    b.client->Receive({late});
    EXPECT_EQ(b.Mapped(identity), nullptr);
    // The log text is matched literally, so rewording the message breaks this check. The count
    // also runs on through the whole test, which is why later checks expect totals.
    EXPECT_EQ(Logged("来自本客户端"), 1u);
    // A sender mode that names no mode is logged and dropped: the copy stays without a mode and unmoved.
    Share::Operation bad = FromOwner(SyncMode::Local, {4, 5, 6});
    bad.cmd1 = 9;
    bad.identity = ++identity;
    b.client->Receive({bad});
    NetworkTransform* copy = CopyAt(identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->currMode, SyncMode::None);
    EXPECT_TRUE(copy->GetTransform().Position() == Net::Vector3::zero());
    EXPECT_EQ(Logged("同步模式9无效"), 2u);  // at creation, and again as the delivered operation
}

TEST_F(NetworkTransformTest, ACopyCreatedByAnotherOperationSnapsToTheZeroPoseAndWaitsWithoutAMode) {
    const uint8_t commands[] = {Command::BuildComponent, Command::SyncVarNetObj};
    // The template synchronises scale too, so the copies take the zero scale as well.
    b.manager.registerObjects[0]->GetSceneObject().GetComponent<NetworkTransform>()->syncScale = true;
    int32_t identity = 15000;
    for (uint8_t cmd : commands) {
        SCOPED_TRACE(static_cast<int>(cmd));
        Share::Operation create(cmd, ++identity);
        create.uid = 10000;
        // Addresses the Probe, so the transform itself receives no operation and has nothing to
        // take a mode from.
        create.index1 = 1;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->currMode, SyncMode::None);
        const platform::Quaternion rotation = copy->GetTransform().Rotation();
        // Four zeros, not the identity: the pose fields this operation never filled in are applied
        // as they stand.
        EXPECT_EQ(rotation, (platform::Quaternion{0, 0, 0, 0}));
        EXPECT_TRUE(IsFinite(copy->GetTransform().Position()));
        EXPECT_TRUE(copy->GetTransform().Position() == Net::Vector3::zero());
        EXPECT_EQ(copy->GetTransform().LocalScale(), (platform::Vector3{0, 0, 0}));
        Frames(30);
        EXPECT_TRUE(TransformsSent(b).empty());
    }
}

TEST_F(NetworkTransformTest, ACopyWithoutAModeTakesOneFromItsFirstOperationAndAppliesItLater) {
    struct Case {
        SyncMode sender;
        SyncMode taken;
        float xAfterAFrame;  // the first operation's pose is applied only by what follows
    };
    // The default lerpSpeed takes a following copy 0.3 of the way to 10 in one frame, which gives
    // 3. A snapping copy moves on receipt and not per frame, so it is still at 0.
    const Case cases[] = {
        {SyncMode::Authorize, SyncMode::Synchronized, 3},
        {SyncMode::Control, SyncMode::SynchronizedAll, 0},
    };
    int32_t identity = 15000;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sender));
        Share::Operation create(Command::BuildComponent, ++identity);
        create.index1 = 1;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        Share::Operation first = FromOwner(c.sender, {10, 0, 0});
        first.identity = identity;
        b.client->Receive({first});
        // The mode is taken during Receive, while the pose from the same operation has not moved
        // the copy yet, as the next check shows.
        EXPECT_EQ(copy->currMode, c.taken);
        EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 0);
        Frames(1);
        EXPECT_NEAR(copy->GetTransform().Position().x, c.xAfterAFrame, 1e-5);
        // The mode changes only from None; a snapping copy snaps at the next operation.
        Share::Operation next = FromOwner(SyncMode::Local, {20, 0, 0});
        next.identity = identity;
        b.client->Receive({next});
        // This operation came from a Local sender, which would give a new copy Synchronized. The
        // snapping copy must keep SynchronizedAll all the same.
        EXPECT_EQ(copy->currMode, c.taken);
        if (c.taken == SyncMode::SynchronizedAll) {
            EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 20);
        }
    }
}

TEST_F(NetworkTransformTest, AFollowingCopyCoversLerpSpeedOfTheRemainingWayEachFrame) {
    struct Case {
        float lerpSpeed;
        float x;
        bool turned;
    };
    // The share is limited to the range 0 to 1: 0.3 of 10 gives 3, a speed of 2 acts like 1 and
    // lands on 10 without overshooting, and -1 acts like 0 and leaves the copy where it is.
    const Case cases[] = {{0.3f, 3, true}, {1, 10, true}, {2, 10, true}, {-1, 0, false}};
    const platform::Quaternion target = platform::Quaternion::Euler(0, 90, 0);
    int32_t identity = 15000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lerpSpeed);
        Share::Operation create = FromOwner(SyncMode::Local, {0, 0, 0});
        create.identity = ++identity;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->currMode, SyncMode::Synchronized);
        copy->lerpSpeed = c.lerpSpeed;
        Share::Operation moved = FromOwner(SyncMode::Local, {10, 0, 0}, target);
        moved.identity = identity;
        b.client->Receive({moved});
        Frames(1);
        EXPECT_NEAR(copy->GetTransform().Position().x, c.x, 1e-5);
        const platform::Quaternion rotation = copy->GetTransform().Rotation();
        // At 0.3 the copy is only part of the way round, so it need only have left the identity.
        // From 1 upwards it must already be on the target.
        EXPECT_EQ(rotation == Net::Quaternion::identity(), !c.turned);
        if (c.lerpSpeed >= 1) {
            EXPECT_TRUE(rotation == Net::Quaternion(target));
        }
    }
}

TEST_F(NetworkTransformTest, AFollowedIdentityRotationIsSkippedWhilePositionAndScaleFollow) {
    Share::Operation create = FromOwner(SyncMode::Local, {0, 0, 0}, platform::Quaternion::Euler(0, 90, 0));
    b.client->Receive({create});
    NetworkTransform* copy = CopyOf<NetworkTransform>();
    ASSERT_NE(copy, nullptr);
    // Switched on after creation and only on this copy, so the scale comes from the next operation
    // and not from the one that created the copy.
    copy->syncScale = true;
    Share::Operation moved = FromOwner(SyncMode::Local, {10, 0, 0}, Net::Quaternion::identity());
    moved.direction = Net::Vector3(3, 3, 3);
    b.client->Receive({moved});
    Frames(5);
    // With 0.3 covered per frame, 0.7 of the way remains each time: after five frames 10 * (1 -
    // 0.7^5) = 8.3, just past the bound.
    EXPECT_GT(copy->GetTransform().Position().x, 8);
    EXPECT_TRUE(copy->GetTransform().Rotation() == Net::Quaternion(platform::Quaternion::Euler(0, 90, 0)));
    // An exact match after only five frames means the scale is set outright and not eased like the
    // position.
    EXPECT_EQ(copy->GetTransform().LocalScale(), (platform::Vector3{3, 3, 3}));
    // The same rotation written otherwise than exactly (0, 0, 0, 1) is followed.
    moved.rotation = Net::Quaternion(0, 0, 0, -1);
    b.client->Receive({moved});
    // After 60 frames 0.7^60 of the turn is left, which is next to nothing.
    Frames(60);
    const platform::Quaternion rotation = copy->GetTransform().Rotation();
    // q and -q describe the same rotation, so interpolation may arrive at either sign.
    EXPECT_TRUE(rotation == Net::Quaternion::identity() || rotation == Net::Quaternion(0, 0, 0, -1));
}

TEST_F(NetworkTransformTest, AnOwnerInSynchronizedModeNeverSendsAndFollowsWhatItReceives) {
    NetworkTransform& mover = AddOwned(SyncMode::Synchronized);
    // Two seconds of movement would bring both change sends and, with fixedSync on, periodic ones
    // from an owner in a sending mode.
    Run(mover, 2, 0.02f, true);
    EXPECT_TRUE(TransformsSent(a).empty());
    // Read after the run because the mover has walked about 1 unit by then; the target is placed
    // 10 beyond that point.
    const double x = mover.GetTransform().Position().x;
    Share::Operation foreign = FromOwner(SyncMode::Control, {static_cast<float>(x) + 10, 0, 0});
    foreign.uid = 10001;
    a.client->Receive({foreign});
    // Thirty frames leave 10 * 0.7^30, about 0.0002, which is within the tolerance of 1e-3 below.
    Frames(30);
    EXPECT_NEAR(mover.GetTransform().Position().x, x + 10, 1e-3);
    EXPECT_TRUE(TransformsSent(a).empty());
}

TEST_F(NetworkTransformTest, DestroyingASnappingTransformSendsADestroyOfItsOwn) {
    struct Case {
        SyncMode mode;
        size_t destroys;
    };
    // One Destroy comes from the object itself in every mode. In Control and SynchronizedAll the
    // transform adds a second one for the same identity.
    const Case cases[] = {{SyncMode::Local, 1},
                          {SyncMode::Control, 2},
                          {SyncMode::SynchronizedAll, 2},
                          {SyncMode::Synchronized, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        NetworkTransform& mover = AddOwned(c.mode);
        Frames(1);
        // Kept as a value, since mover must not be touched once the frame after Destroy has run.
        const int32_t identity = mover.NetObj()->Identity();
        a.client->TakeSent();
        engine->Destroy(mover.GetSceneObject());
        Frames(1);
        const auto destroys = a.client->SentOf(Command::Destroy);
        EXPECT_EQ(destroys.size(), c.destroys);
        for (const auto& opt : destroys) EXPECT_EQ(opt.identity, identity);
        a.client->TakeSent();
    }
}

TEST_F(NetworkTransformTest, OnlyTheOwnerDestroysAnObjectForEveryone) {
    // A spectator destroying its snapping copy (or unloading it with its scene) sends nothing.
    NetworkTransform& mover = AddOwned(SyncMode::Control);
    Frames(1);
    Run(mover, 0.1, 0.02f, true);
    // Hands a's operations to b, which creates the copy from them, and also back to a as its own
    // echo.
    Relay(a, {&a, &b});
    NetworkTransform* copy = CopyAt(mover.NetObj()->Identity());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->currMode, SyncMode::SynchronizedAll);
    b.client->TakeSent();
    engine->Destroy(copy->GetSceneObject());
    Frames(1);
    // An owned object in this same mode sends two of these, so it is ownership and not the mode
    // that decides here.
    EXPECT_TRUE(b.client->SentOf(Command::Destroy).empty());

    // A Destroy naming the owner's object that another peer sends anyway is logged and ignored.
    a.client->Receive({Share::Operation(Command::Destroy, mover.NetObj()->Identity())});
    Frames(1);
    ASSERT_TRUE(platform::Handle<NetworkObject>(mover.NetObj()).Alive());
    EXPECT_EQ(Logged("是本客户端的对象, 销毁操作已忽略"), 1u);
    // The owner's own destroy goes out (from the object and its transform); its echo here logs nothing.
    a.client->TakeSent();
    engine->Destroy(mover.GetSceneObject());
    Frames(1);
    EXPECT_EQ(a.client->SentOf(Command::Destroy).size(), 2u);
    Relay(a, {&a});
    // The shorter text also matches the message logged earlier, so a total of 1 means that the
    // echo added none.
    EXPECT_EQ(Logged("销毁操作已忽略"), 1u);
}

TEST_F(NetworkTransformTest, PosesThatAreNotFiniteAreRefusedOnReceiptAndNeverSent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        SyncMode sender;  // the copy follows (Local) or snaps (Control)
        std::function<void(Share::Operation&)> spoil;
    };
    const Case cases[] = {
        {"NaN position to a follower", SyncMode::Local, [&](Share::Operation& o) { o.position.y = nan; }},
        {"infinite rotation to a follower", SyncMode::Local,
         [&](Share::Operation& o) { o.rotation.w = inf; }},
        {"NaN position to a snapper", SyncMode::Control, [&](Share::Operation& o) { o.position.x = nan; }},
        {"infinite scale to a snapper", SyncMode::Control,
         [&](Share::Operation& o) { o.direction.z = -inf; }},
    };
    b.manager.registerObjects[0]->GetSceneObject().GetComponent<NetworkTransform>()->syncScale = true;
    int32_t identity = 15000;
    // Expected running total, because the log count is not reset between cases.
    size_t logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Share::Operation create = FromOwner(c.sender, {1, 0, 0});
        // The template now synchronises scale, so without this the copy would take a scale of
        // zero.
        create.direction = Net::Vector3(1, 1, 1);
        create.identity = ++identity;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        Share::Operation bad = FromOwner(c.sender, {5, 5, 5});
        bad.identity = identity;
        c.spoil(bad);
        b.client->Receive({bad});
        EXPECT_EQ(Logged("非有限数值"), ++logged);
        // Empties the list so that the limit on sends below covers only the run that follows.
        b.client->TakeSent();
        RunFor(1.0, 0.02f);
        EXPECT_TRUE(IsFinite(copy->GetTransform().Position()));
        // The whole operation is refused, not just the spoilt value: in the first case x = 5 was
        // finite, yet the copy stays at x = 1.
        EXPECT_TRUE(copy->GetTransform().Position() == Net::Vector3(1, 0, 0));
        // A snapping copy sends its pose once a second, no more, and never a value that is not finite.
        EXPECT_LE(TransformsSent(b).size(), 2u);
        for (const auto& opt : TransformsSent(b)) EXPECT_TRUE(std::isfinite(opt.position.x));
        // A valid pose afterwards is taken as ever.
        Share::Operation good = FromOwner(c.sender, {3, 0, 0});
        good.identity = identity;
        b.client->Receive({good});
        // About 25 frames: a following copy starts 2 away from the target and has 2 * 0.7^25,
        // roughly 0.0003, left.
        RunFor(0.5, 0.02f);
        EXPECT_NEAR(copy->GetTransform().Position().x, 3, 1e-3);
    }
    // A copy created by such an operation exists, but stays on the zero pose.
    Share::Operation create = FromOwner(SyncMode::Control, {nan, 0, 0});
    create.identity = ++identity;
    b.client->Receive({create});
    ASSERT_NE(CopyAt(identity), nullptr);
    EXPECT_TRUE(IsFinite(CopyAt(identity)->GetTransform().Position()));
    EXPECT_EQ(Logged("非有限数值"), logged + 2);  // at creation and as the delivered operation

    // An owner whose own transform is not finite sends nothing until it is again.
    NetworkTransform& mover = AddOwned(SyncMode::Control);
    Frames(1);
    a.client->TakeSent();
    mover.GetTransform().SetPosition({nan, 0, 0});
    // Two seconds also cover the once-a-second send that AddOwned leaves on by default, so both
    // the change and the periodic send have to hold back.
    RunFor(2.0, 0.02f);
    EXPECT_TRUE(TransformsSent(a).empty());
    mover.GetTransform().SetPosition({2, 0, 0});
    Frames(2);
    // Exactly one: the return to a finite pose counts as a change and is sent, with no backlog
    // from the time in between.
    EXPECT_EQ(TransformsSent(a).size(), 1u);
}

TEST_F(NetworkTransformTest, FollowingTheFarEndsOfTheFloatRangeStaysFinite) {
    // The distance from -max to max is twice the largest float and overflows to infinity, so
    // easing by start + (end - start) * t would lose the position. Squares and dot products of
    // such rotation values overflow in the same way.
    const float far = std::numeric_limits<float>::max();
    Share::Operation create =
        FromOwner(SyncMode::Local, {-far, far, 0}, Net::Quaternion(far, -far, far, far));
    b.client->Receive({create});
    NetworkTransform* copy = CopyOf<NetworkTransform>();
    ASSERT_NE(copy, nullptr);
    Share::Operation moved =
        FromOwner(SyncMode::Local, {far, -far, 0}, Net::Quaternion(-far, far, -far, far));
    b.client->Receive({moved});
    // More than one frame, so that later steps also start from a pose the interpolation produced
    // itself.
    Frames(3);
    EXPECT_TRUE(IsFinite(copy->GetTransform().Position()));
    const platform::Quaternion r = copy->GetTransform().Rotation();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
}

}  // namespace
}  // namespace Net::Component
