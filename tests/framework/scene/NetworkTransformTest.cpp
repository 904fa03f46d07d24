#include "framework/scene/NetworkTransformBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/Handle.h"
#include "tests/framework/scene/TransformFixture.h"

namespace Net::Component {
namespace {

using Testing::Probe;

class NetworkTransformTest : public Testing::TransformFixture {
protected:
    void SetUp() override {
        TransformFixture::SetUp();
        platform::SceneObject& shape = AddTemplate("Mover", 0);
        shape.AddComponent<NetworkTransform>();
        shape.AddComponent<Probe>();
        UseTemplate(shape);
        Frames(1);
    }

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
        const double until = engine->Time().Time() + seconds;
        while (engine->Time().Time() < until - 1e-9) {
            if (moving) {
                platform::Transform& transform = mover.GetTransform();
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
    const auto move = [](float dx) { return [dx](platform::Transform& t) { t.SetPosition({dx, 0, 0}); }; };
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
        NetworkTransform& mover = AddOwned(SyncMode::Local, false);
        Frames(1);
        a.client->TakeSent();
        c.change(mover.GetTransform());
        Frames(5);
        const auto sent = TransformsSent(a);
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent && !sent.empty()) {
            EXPECT_TRUE(sent[0].direction.Equals(Net::Vector3::zero()));
        }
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
        object.AddComponent<Probe>();
        NetworkTransform& mover = object.AddComponent<NetworkTransform>();
        mover.syncMode = SyncMode::Control;
        mover.syncPosition = c.position;
        mover.syncRotation = c.rotation;
        mover.syncScale = c.scale;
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
        EXPECT_TRUE(opt.position.Equals(c.position ? Net::Vector3(1, 2, 3) : Net::Vector3::zero()));
        EXPECT_TRUE(opt.rotation.Equals(c.rotation ? Net::Quaternion(turned) : Net::Quaternion::zero));
        EXPECT_TRUE(opt.direction.Equals(c.scale ? Net::Vector3(2, 2, 2) : Net::Vector3::zero()));
        engine->Destroy(object);
        Frames(1);
        a.client->TakeSent();
    }
}

TEST_F(NetworkTransformTest, AnOperationWithTheOwnUserIdChangesNothingNotEvenTheHoldOff) {
    NetworkTransform& mover = AddOwned(SyncMode::Control);
    Frames(1);
    const Share::Operation own = FromOwner(SyncMode::Control, {50, 0, 0});
    a.client->Receive({own});
    EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 0);
    a.client->TakeSent();
    Run(mover, 0.1, 0.02f, true);
    EXPECT_FALSE(TransformsSent(a).empty());

    // Another client's operation is snapped to and holds the owner's checks off for 0.5 s.
    Share::Operation foreign = own;
    foreign.uid = 10001;
    a.client->Receive({foreign});
    EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 50);
    a.client->TakeSent();
    Run(mover, 0.48, 0.02f, true);
    EXPECT_TRUE(TransformsSent(a).empty());
    Run(mover, 0.04, 0.02f, true);
    EXPECT_EQ(TransformsSent(a).size(), 1u);
}

TEST_F(NetworkTransformTest, ACopyCreatedByATransformOperationTakesItsModeFromTheSenderAndSnaps) {
    struct Case {
        uint8_t cmd1;
        SyncMode mode;
    };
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
        create.identity = ++identity;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->currMode, c.mode);
        EXPECT_TRUE(copy->GetTransform().Position() == Net::Vector3(4, 5, 6));
        EXPECT_TRUE(copy->GetTransform().Rotation() ==
                    Net::Quaternion(platform::Quaternion::Euler(0, 30, 0)));
    }
    // Creation takes the pose whoever sent it (a late operation of this client's own released object).
    Share::Operation late = FromOwner(SyncMode::Control, {7, 0, 0});
    late.uid = 10001;
    late.identity = ++identity;
    b.client->Receive({late});
    ASSERT_NE(CopyAt(identity), nullptr);
    EXPECT_EQ(CopyAt(identity)->currMode, SyncMode::SynchronizedAll);
    EXPECT_FLOAT_EQ(CopyAt(identity)->GetTransform().Position().x, 7);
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
        create.index1 = 1;
        b.client->Receive({create});
        NetworkTransform* copy = CopyAt(identity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->currMode, SyncMode::None);
        const platform::Quaternion rotation = copy->GetTransform().Rotation();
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
        EXPECT_EQ(copy->currMode, c.taken);
        EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 0);
        Frames(1);
        EXPECT_NEAR(copy->GetTransform().Position().x, c.xAfterAFrame, 1e-5);
        // The mode changes only from None; a snapping copy snaps at the next operation.
        Share::Operation next = FromOwner(SyncMode::Local, {20, 0, 0});
        next.identity = identity;
        b.client->Receive({next});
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
    copy->syncScale = true;
    Share::Operation moved = FromOwner(SyncMode::Local, {10, 0, 0}, Net::Quaternion::identity());
    moved.direction = Net::Vector3(3, 3, 3);
    b.client->Receive({moved});
    Frames(5);
    EXPECT_GT(copy->GetTransform().Position().x, 8);
    EXPECT_TRUE(copy->GetTransform().Rotation() == Net::Quaternion(platform::Quaternion::Euler(0, 90, 0)));
    EXPECT_EQ(copy->GetTransform().LocalScale(), (platform::Vector3{3, 3, 3}));
    // The same rotation written otherwise than exactly (0, 0, 0, 1) is followed.
    moved.rotation = Net::Quaternion(0, 0, 0, -1);
    b.client->Receive({moved});
    Frames(60);
    const platform::Quaternion rotation = copy->GetTransform().Rotation();
    EXPECT_TRUE(rotation == Net::Quaternion::identity() || rotation == Net::Quaternion(0, 0, 0, -1));
}

TEST_F(NetworkTransformTest, AnOwnerInSynchronizedModeNeverSendsAndFollowsWhatItReceives) {
    NetworkTransform& mover = AddOwned(SyncMode::Synchronized);
    Run(mover, 2, 0.02f, true);
    EXPECT_TRUE(TransformsSent(a).empty());
    const double x = mover.GetTransform().Position().x;
    Share::Operation foreign = FromOwner(SyncMode::Control, {static_cast<float>(x) + 10, 0, 0});
    foreign.uid = 10001;
    a.client->Receive({foreign});
    Frames(30);
    EXPECT_NEAR(mover.GetTransform().Position().x, x + 10, 1e-3);
    EXPECT_TRUE(TransformsSent(a).empty());
}

TEST_F(NetworkTransformTest, DestroyingASnappingTransformSendsADestroyOfItsOwn) {
    struct Case {
        SyncMode mode;
        size_t destroys;
    };
    const Case cases[] = {{SyncMode::Local, 1},
                          {SyncMode::Control, 2},
                          {SyncMode::SynchronizedAll, 2},
                          {SyncMode::Synchronized, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        NetworkTransform& mover = AddOwned(c.mode);
        Frames(1);
        const int32_t identity = mover.NetObj()->Identity();
        a.client->TakeSent();
        engine->Destroy(mover.GetSceneObject());
        Frames(1);
        const auto destroys = a.client->SentOf(Command::Destroy);
        EXPECT_EQ(destroys.size(), c.destroys);
        for (const auto& opt : destroys) EXPECT_EQ(opt.identity, identity);
        a.client->TakeSent();
    }
    // A remote copy sends only the component's own.
    Share::Operation create = FromOwner(SyncMode::Control, {1, 0, 0});
    b.client->Receive({create});
    ASSERT_NE(CopyOf<NetworkTransform>(), nullptr);
    b.client->TakeSent();
    engine->Destroy(CopyOf<NetworkTransform>()->GetSceneObject());
    Frames(1);
    EXPECT_EQ(b.client->SentOf(Command::Destroy).size(), 1u);
}

}  // namespace
}  // namespace Net::Component
