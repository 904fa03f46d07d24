/*
 * Checks the transform component that also synchronises child objects, with peer a on the owner's
 * side and peer b holding the copy. In an operation index2 is 0 for the component's own object and
 * n for the nth child, counted from 1, and child poses are local to the parent. A root operation
 * creates the copy and sets its mode; child operations move a child or record a target for it
 * without touching that mode. Frames make the peers send and the copies follow, and Relay carries
 * the sent operations across by hand.
 */
#include "framework/scene/NetworkTransformMulti.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "tests/framework/scene/TransformFixture.h"

namespace Net::Component {
namespace {

using Testing::Peer;
using Testing::Relay;

class NetworkTransformMultiTest : public Testing::TransformFixture {
protected:
    // Adds the component to `object` with one child object per mode, named "Child1", "Child2", ...
    NetworkTransformMulti& AddMulti(platform::SceneObject& object, std::vector<SyncMode> modes) {
        NetworkTransformMulti& multi = object.AddComponent<NetworkTransformMulti>();
        // The child at list position i gets number i + 1, which leaves 0 free for the object
        // itself.
        for (size_t i = 0; i < modes.size(); ++i) {
            ChildTransform child;
            child.name = fmt::format("Child{}", i + 1);
            child.transform = engine->CreateObject(child.name, &object);
            child.mode = modes[i];
            multi.childs.push_back(child);
        }
        return multi;
    }
    // Template 0: the component with two children of these modes.
    void UseMultiTemplate(SyncMode first, SyncMode second, float lerpSpeed = 0.3f) {
        platform::SceneObject& shape = AddTemplate("Body", 0);
        AddMulti(shape, {first, second}).lerpSpeed = lerpSpeed;
        UseTemplate(shape);
        Frames(1);
    }
    platform::Transform& CopyChild(size_t number) {
        // Numbers start at 1, as in index2, but the scene's children start at 0.
        return CopyOf<NetworkTransformMulti>()->GetSceneObject().Child(number - 1).GetTransform();
    }
    static Share::Operation ToChild(int32_t number, SyncMode mode, const Net::Vector3& position) {
        Share::Operation opt = FromOwner(mode, position, Net::Quaternion::identity(), number);
        // User 10002 is neither peer (a sends as 10000, b as 10001), so b sees the operation as
        // another client's.
        opt.uid = 10002;
        return opt;
    }

    // What an owner of component T sends and where a copy of it goes, over a fixed script.
    template <class T>
    std::vector<std::string> Script() {
        Peer owner(*engine, "Owner", 10000);
        Peer viewer(*engine, "Viewer", 10001);
        platform::SceneObject& shape = AddTemplate("Shape", 0);
        shape.AddComponent<T>();
        viewer.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
        Frames(1);
        platform::SceneObject& object = owner.AddLocal("Owned");
        object.AddComponent<T>().syncMode = SyncMode::Control;
        std::vector<std::string> log;
        const auto frame = [&](bool moving) {
            platform::Transform& t = object.GetTransform();
            if (moving) t.SetPosition(t.Position() + platform::Vector3{0.1f, 0, 0.05f});
            Frames(1);
            // Logged before Relay, which passes the same operations to the viewer and also back to
            // the owner as an echo.
            for (const auto& opt : owner.client->sent) {
                log.push_back(fmt::format("{} {:.6f} {:.6f} {} {} {} {}", opt.ToString(), opt.position.x,
                                          opt.position.z, opt.uid, opt.index, opt.index1, opt.index2));
            }
            Relay(owner, {&owner, &viewer});
            NetworkObject* copy = viewer.Mapped(object.GetComponent<NetworkObject>()->Identity());
            // Until a first operation arrives the viewer has no copy; such a frame still logs what
            // was sent.
            if (copy == nullptr) return;
            const platform::Vector3 at = copy->GetTransform().Position();
            log.push_back(fmt::format("{:.6f} {:.6f} {:.6f}", at.x, at.y, at.z));
        };
        for (int i = 0; i < 15; ++i) frame(true);
        // At rest the log shows what is still sent without movement and how the copy ends its
        // approach.
        for (int i = 0; i < 75; ++i) frame(false);
        // An operation under the viewer's user id for the owner's own object, so that the log also
        // compares how the two types take it.
        Share::Operation foreign = FromOwner(SyncMode::Control, {7, 0, 0});
        foreign.identity = object.GetComponent<NetworkObject>()->Identity();
        foreign.uid = 10001;
        owner.client->Receive({foreign});
        // Movement on the even frames makes the object start and stop again, 20 times in 40
        // frames.
        for (int i = 0; i < 40; ++i) frame(i % 2 == 0);
        engine->Destroy(owner.root);
        engine->Destroy(viewer.root);
        Frames(1);
        return log;
    }
};

TEST_F(NetworkTransformMultiTest, WithoutChildrenItBehavesExactlyLikeNetworkTransform) {
    const auto single = Script<NetworkTransform>();
    // Two empty logs would also be equal. The script has 130 frames and logs a position in those
    // where a copy exists, so a length over 100 shows that there is something to compare.
    EXPECT_GT(single.size(), 100u);
    EXPECT_EQ(Script<NetworkTransformMulti>(), single);
}

TEST_F(NetworkTransformMultiTest, OnlyTheChildThatMovedIsSentInLocalCoordinatesByItsNumber) {
    UseMultiTemplate(SyncMode::Control, SyncMode::Control);
    platform::SceneObject& object = a.AddLocal("Owned");
    object.GetTransform().SetPosition({100, 0, 0});
    NetworkTransformMulti& multi = AddMulti(object, {SyncMode::Control, SyncMode::Authorize});
    // Turns off the root's periodic send, which would otherwise mix with the child's.
    multi.fixedSync = false;
    Frames(1);
    a.client->TakeSent();
    // Scene child 1 is number 2. The parent stands at x = 100, so a world position would go out as
    // (100, 2, 0).
    object.Child(1).GetTransform().SetLocalPosition({0, 2, 0});
    Frames(3);
    const auto sent = TransformsSent(a);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].index2, 2);
    EXPECT_EQ(sent[0].cmd1, static_cast<uint8_t>(SyncMode::Authorize));
    EXPECT_EQ(sent[0].identity, kOwnerIdentity);
    EXPECT_EQ(sent[0].uid, 10000);
    EXPECT_EQ(sent[0].index1, 0);
    EXPECT_TRUE(sent[0].position.Equals(Net::Vector3(0, 2, 0)));
    EXPECT_TRUE(sent[0].rotation.Equals(Net::Quaternion::identity()));
    EXPECT_TRUE(sent[0].direction.Equals(Net::Vector3::zero()));
    // Children have no periodic send; the root's comes once a second when fixedSync is set.
    multi.fixedSync = true;
    a.client->TakeSent();
    // 2.5 s spans two periods of the root's send while the children rest, so an index2 other than
    // 0 would mean a periodic child send.
    RunFor(2.5, 0.02f);
    for (const auto& opt : TransformsSent(a)) EXPECT_EQ(opt.index2, 0);
}

TEST_F(NetworkTransformMultiTest, AChildNumberThatNamesNoChildIsLoggedAndIgnored) {
    UseMultiTemplate(SyncMode::Control, SyncMode::Control);
    // The copy has to exist first, so that the bad numbers below reach a component.
    b.client->Receive({FromOwner(SyncMode::Control, {0, 0, 0})});
    NetworkTransformMulti* copy = CopyOf<NetworkTransformMulti>();
    ASSERT_NE(copy, nullptr);
    platform::SceneObject& object = copy->GetSceneObject();
    // With two children the usable numbers are 0 to 2. The position (9, 9, 9) would show up below
    // if a bad number fell back to the root or to another child.
    for (int32_t number : {3, -1, 1000}) {
        SCOPED_TRACE(number);
        b.client->Receive({ToChild(number, SyncMode::Control, {9, 9, 9})});
        EXPECT_EQ(Logged(fmt::format("子节点编号{}无效", number)), 1u);
    }
    EXPECT_TRUE(object.GetTransform().Position() == Net::Vector3::zero());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(object.Child(i).GetTransform().LocalPosition() == Net::Vector3::zero());
    }
    // A number that names a child reaches it (a Control child snaps).
    b.client->Receive({ToChild(2, SyncMode::Control, {9, 9, 9})});
    EXPECT_TRUE(object.Child(1).GetTransform().LocalPosition() == Net::Vector3(9, 9, 9));
}

TEST_F(NetworkTransformMultiTest, ACopysSendsNeverRevertTheOwnersRootOrChildren) {
    UseMultiTemplate(SyncMode::Control, SyncMode::Control);
    platform::SceneObject& object = a.AddLocal("Owned");
    AddMulti(object, {SyncMode::Control, SyncMode::Control}).syncMode = SyncMode::Control;
    Frames(1);
    object.GetTransform().SetPosition({1, 0, 0});
    Frames(3);
    Relay(a, {&a, &b});
    // Control from the owner puts the copy into SynchronizedAll, a mode in which the copy sends
    // poses of its own.
    ASSERT_EQ(CopyOf<NetworkTransformMulti>()->currMode, SyncMode::SynchronizedAll);
    Frames(1);  // the copy starts
    object.Child(0).GetTransform().SetLocalPosition({0, 1, 0});
    Frames(3);
    Relay(a, {&a, &b});
    ASSERT_TRUE(CopyChild(1).LocalPosition() == Net::Vector3(0, 1, 0));

    // The owner moves on while the copy, which has not heard of it, sends what it holds.
    object.GetTransform().SetPosition({2, 0, 0});
    object.Child(0).GetTransform().SetLocalPosition({0, 2, 0});
    size_t fromCopy = 0;
    size_t childrenFromCopy = 0;
    for (int i = 0; i < 75; ++i) {
        Frames(1);
        // The owner's sends are thrown away, so the copy keeps the old poses (1, 0, 0) and (0, 1,
        // 0), and what Relay brings back to the owner is outdated.
        a.client->TakeSent();
        for (const auto& opt : TransformsSent(b)) {
            ++fromCopy;
            childrenFromCopy += opt.index2 != 0 ? 1 : 0;
        }
        Relay(b, {&a, &b});
    }
    // Without sends from the copy for the root and for a child, the two checks below would pass
    // without testing anything.
    ASSERT_GE(fromCopy, 2u);
    ASSERT_GE(childrenFromCopy, 1u);
    EXPECT_TRUE(object.GetTransform().Position() == Net::Vector3(2, 0, 0));
    EXPECT_TRUE(object.Child(0).GetTransform().LocalPosition() == Net::Vector3(0, 2, 0));
}

TEST_F(NetworkTransformMultiTest, AChildOperationLeavesTheComponentsModeAndMovesTheCopysOwnChild) {
    UseMultiTemplate(SyncMode::Control, SyncMode::Control);
    Share::Operation create(Command::BuildComponent, kOwnerIdentity);
    // Slot 5 names no component, so the copy gets created while its component has received nothing
    // and its mode is still None. A root operation in Control mode would have set SynchronizedAll.
    create.index1 = 5;
    b.client->Receive({create});
    ASSERT_NE(CopyOf<NetworkTransformMulti>(), nullptr);
    b.client->Receive({ToChild(1, SyncMode::Control, {0, 3, 0})});
    EXPECT_EQ(CopyOf<NetworkTransformMulti>()->currMode, SyncMode::None);
    EXPECT_TRUE(CopyChild(1).LocalPosition() == Net::Vector3(0, 3, 0));
    // The template's child is not the copy's.
    const platform::SceneObject* shape = &b.manager.registerObjects[0]->GetSceneObject();
    // Copying the template has to redirect the child entries to the copy's own children; a
    // reference kept from the template would move this child instead.
    EXPECT_TRUE(shape->Child(0).GetTransform().LocalPosition() == Net::Vector3::zero());
}

TEST_F(NetworkTransformMultiTest,
       AnAuthorizeChildRecordsAndFollowsByAFixedFactorOnlyWhileTheComponentFollows) {
    // In the first row the child covers 0.3 of the way from 0 to 10, which is 3. In the second the
    // component is in SynchronizedAll, so the recorded target is not followed and x stays 0.
    struct Case {
        SyncMode sender;
        SyncMode componentMode;
        float xAfterAFrame;
    };
    // The template's lerpSpeed of 1 would snap the root; a child always covers 0.3 of the way.
    const Case cases[] = {{SyncMode::Local, SyncMode::Synchronized, 3},
                          {SyncMode::Control, SyncMode::SynchronizedAll, 0}};
    UseMultiTemplate(SyncMode::Authorize, SyncMode::Control, 1.0f);
    int32_t identity = kOwnerIdentity;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sender));
        Share::Operation create = FromOwner(c.sender, {0, 0, 0});
        // A new identity for each row gives a new copy, so no mode or target carries over from the
        // row before.
        create.identity = ++identity;
        b.client->Receive({create});
        NetworkObject* copy = b.Mapped(identity);
        ASSERT_NE(copy, nullptr);
        auto* multi = copy->GetSceneObject().GetComponent<NetworkTransformMulti>();
        ASSERT_EQ(multi->currMode, c.componentMode);
        Share::Operation toChild = ToChild(1, SyncMode::Authorize, {10, 0, 0});
        toChild.identity = identity;
        b.client->Receive({toChild});
        platform::Transform& child = copy->GetSceneObject().Child(0).GetTransform();
        // Receiving an Authorize operation does not move the child; that is left to the next
        // frame.
        EXPECT_FLOAT_EQ(child.LocalPosition().x, 0);
        Frames(1);
        EXPECT_NEAR(child.LocalPosition().x, c.xAfterAFrame, 1e-5);
    }
}

TEST_F(NetworkTransformMultiTest, AChildSnappedOnACheckingCopyIsSentOnFromThatCopy) {
    UseMultiTemplate(SyncMode::Control, SyncMode::Control);
    b.client->Receive({FromOwner(SyncMode::Control, {1, 0, 0})});
    ASSERT_EQ(CopyOf<NetworkTransformMulti>()->currMode, SyncMode::SynchronizedAll);
    Frames(1);  // the copy starts: its children take their poses as the last sent
    b.client->TakeSent();
    b.client->Receive({ToChild(1, SyncMode::Control, {5, 0, 0})});
    EXPECT_TRUE(CopyChild(1).LocalPosition() == Net::Vector3(5, 0, 0));
    // 24 steps of 0.02 s end just short of the hold-off and the further 0.1 s crosses it, so its
    // length lies between 0.48 and 0.58 s.
    RunFor(0.48, 0.02f);
    EXPECT_TRUE(TransformsSent(b).empty());  // held off by the received operation
    RunFor(0.1, 0.02f);
    std::vector<Share::Operation> children;
    for (const auto& opt : TransformsSent(b)) {
        // Root sends may fall in the same stretch, so they are sorted out by their index2 of 0.
        if (opt.index2 != 0) children.push_back(opt);
    }
    // One send, not several: the snap from 0 to 5 differs from the last sent pose, and once it is
    // sent the two agree again. It goes out under the copy's user id 10001, not the 10002 of the
    // operation that caused it.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].index2, 1);
    EXPECT_EQ(children[0].uid, 10001);
    EXPECT_TRUE(children[0].position.Equals(Net::Vector3(5, 0, 0)));
}

}  // namespace
}  // namespace Net::Component
