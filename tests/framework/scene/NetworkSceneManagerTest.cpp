/*
 * Drives the scene manager with operations as if they came from the network and checks which
 * objects exist, which hooks ran and what was logged. Receive handles its batch at once: an
 * unknown identity normally becomes a copy of the template the operation names, and the operation
 * then goes to the component in the given slot. Destroying an object takes a frame, and its
 * identity stays mapped for a one-second grace in which operations for it are dropped. The
 * fixture's peer is user 10000 with identities 15000 to 19999, so identities outside that block
 * stand for other clients' objects.
 */
#include "framework/scene/NetworkSceneManager.h"

#include <gtest/gtest.h>

#include "framework/scene/Command.h"
#include "framework/serialization/NetConvert.h"
#include "platform/engine/Handle.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

using Testing::Peer;
using Testing::Probe;

// A manager that records its hooks.
class RecordingManager : public NetworkSceneManager {
public:
    // The hooks append in call order, so the tests can compare both which identities were reported
    // and how often.
    std::vector<int32_t> exits;
    std::vector<int32_t> creates;
    std::vector<uint8_t> others;

protected:
    void OnOtherExit(NetworkObject& identity) override { exits.push_back(identity.Identity()); }
    void OnNetworkObjectCreate(const Share::Operation&, NetworkObject& identity) override {
        creates.push_back(identity.Identity());
    }
    void OnOtherOperator(const Share::Operation& opt) override { others.push_back(opt.cmd); }
};

class NetworkSceneManagerTest : public Testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Three templates; the third has a component in slot 1 (below an inactive child).
        for (int32_t i = 0; i < 3; ++i) {
            platform::SceneObject& shape = AddTemplate("Shape" + std::to_string(i), i);
            shape.AddComponent<Probe>();
            if (i == 2) {
                // The inactive child makes sure that component slots are also found below inactive
                // objects. Its Probe gets slot 1, after the root's in slot 0.
                platform::SceneObject& child = engine->CreateObject("Hidden", &shape);
                child.SetActive(false);
                child.AddComponent<Probe>();
            }
            templates.push_back(shape.GetComponent<NetworkObject>());
        }
        // The position in this list is the index an operation names, so the third template is
        // index 2.
        peer.manager.registerObjects = templates;
        Frames(1);
    }

    // The downcast holds because the Peer below is built with RecordingManager as its manager
    // type.
    RecordingManager& Manager() { return static_cast<RecordingManager&>(peer.manager); }
    // index picks the template to copy and index1 the component slot. The uid stays at its
    // default; tests that depend on the sender set it themselves.
    static Share::Operation Op(uint8_t cmd, int32_t identity, int32_t index = 0, int32_t index1 = 0) {
        Share::Operation opt(cmd, identity);
        opt.index = index;
        opt.index1 = index1;
        return opt;
    }

    std::vector<platform::Handle<NetworkObject>> templates;
    // The null pointer carries a type, not an object. The initializer dereferences engine while
    // the fixture is being constructed, before SetUp runs, so the base class has to have it ready
    // by then.
    Peer peer{*engine, "Peer", 10000, static_cast<RecordingManager*>(nullptr)};
};

TEST_F(NetworkSceneManagerTest, AnUnknownIdentityCreatesACopyOfItsTemplateAndReachesItsSlot) {
    // Template 2 and slot 1 address the Probe on the hidden child. The copy is mapped as soon as
    // Receive returns, so no frame is needed before reading it.
    peer.client->Receive({Op(Command::Transform, 20005, 2, 1)});
    NetworkObject* copy = peer.Mapped(20005);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsLocal());
    EXPECT_EQ(copy->Identity(), 20005);
    EXPECT_EQ(copy->registerObjectIndex, 2);
    EXPECT_EQ(Manager().creates, (std::vector<int32_t>{20005}));
    // A live copy below the peer, its inactive child kept inactive; both components bound and told.
    platform::SceneObject& object = copy->GetSceneObject();
    EXPECT_EQ(object.Parent(), &peer.root);
    EXPECT_TRUE(object.ActiveInHierarchy());
    EXPECT_FALSE(object.FindChild("Hidden")->ActiveSelf());
    ASSERT_EQ(copy->networkBehaviours.size(), 2u);
    auto* root = static_cast<Probe*>(copy->networkBehaviours[0].Get());
    auto* hidden = static_cast<Probe*>(copy->networkBehaviours[1].Get());
    EXPECT_EQ(hidden, object.FindChild("Hidden")->GetComponent<Probe>());
    EXPECT_EQ(root->created.size(), 1u);
    EXPECT_EQ(hidden->created.size(), 1u);
    EXPECT_TRUE(root->handled.empty());
    ASSERT_EQ(hidden->handled.size(), 1u);
    EXPECT_EQ(hidden->handled[0].identity, 20005);

    // The template itself never ran; the copy's start step registers nothing again.
    EXPECT_FALSE(templates[2]->IsInitialize());
    Frames(1);
    // A count of one shows that the start step did not draw a second identity for the copy from
    // this client's own range.
    EXPECT_EQ(peer.manager.identitys.Count(), 1);
    EXPECT_EQ(root->created.size(), 1u);

    // A second operation reaches the same copy.
    peer.client->Receive(
        {Op(Command::BuildComponent, 20005, 2, 0), Op(Command::BuildComponent, 20005, 2, 9)});
    // The copy has no slot 9, so that operation is dropped and the root's Probe counts just the
    // one for slot 0.
    EXPECT_EQ(root->handled.size(), 1u);
    EXPECT_EQ(Manager().creates.size(), 1u);
}

TEST_F(NetworkSceneManagerTest, OutOfRangeTemplateIndexesAndIdentitiesAreIgnoredWithALogLine) {
    const Share::Operation bad[] = {
        Op(Command::Transform, 20001, 3),      Op(Command::Transform, 20002, -1),
        Op(Command::SyncVarNetObj, 20003, 99), Op(Command::SyncVarGet, 20004, INT32_MIN),
        Op(Command::Transform, -1, 0),         Op(Command::BuildComponent, 0, 1),
    };
    // Three templates make 0 to 2 the valid indexes, which rules out the first four operations.
    // The last two name a valid template but the identities -1 and 0, so they fall under the other
    // log message.
    for (const Share::Operation& opt : bad) peer.client->Receive({opt});
    EXPECT_EQ(peer.manager.identitys.Count(), 0);
    EXPECT_TRUE(Manager().creates.empty());
    EXPECT_EQ(Logged("超出注册模板范围"), 4u);
    EXPECT_EQ(Logged("无效, 操作已忽略"), 2u);
}

TEST_F(NetworkSceneManagerTest, DestroyedObjectsIgnoreOperationsForOneSecond) {
    peer.client->Receive({Op(Command::Destroy, 20001)});  // unknown: nothing
    EXPECT_EQ(peer.manager.identitys.Count(), 0);

    peer.client->Receive({Op(Command::Transform, 20001, 0)});
    platform::Handle<NetworkObject> copy = peer.Mapped(20001);
    peer.client->Receive({Op(Command::Destroy, 20001)});
    Frames(1);
    EXPECT_FALSE(copy.Alive());
    EXPECT_TRUE(peer.client->SentOf(Command::Destroy).empty());  // a copy sends none

    // Within the grace the map still names the destroyed copy: nothing comes back.
    peer.client->Receive({Op(Command::Transform, 20001, 0), Op(Command::SyncVarNetObj, 20001, 0)});
    // Still the one creation from before: without the grace, a Transform sent by someone who had
    // not yet heard of the Destroy would bring the object back.
    EXPECT_EQ(Manager().creates.size(), 1u);
    Seconds(1.0);
    EXPECT_FALSE(peer.manager.identitys.ContainsKey(20001));
    EXPECT_TRUE(peer.manager.Identities().IDENTITY_POOL.empty());  // not ours to reuse
    // With the map entry gone, 20001 is an unknown identity again and gets a new copy.
    peer.client->Receive({Op(Command::Transform, 20001, 0)});
    EXPECT_EQ(Manager().creates.size(), 2u);
}

TEST_F(NetworkSceneManagerTest, APlayerExitDestroysItsObjectAndItsWholeRange) {
    // User 10001 owns the range 20000 to 24999, since (10001 - 9999) * 5000 + 10000 = 20000, and
    // also the object whose identity equals the user id. 19999 and 25000 are the neighbours just
    // outside.
    for (int32_t identity : {10001, 19999, 20000, 22222, 24999, 25000}) {
        peer.client->Receive({Op(Command::Transform, identity, 0)});
    }
    peer.client->Receive({Op(Command::OnPlayerExit, 10001)});
    Frames(1);
    // The hook reports the player's own object; the ones destroyed with the range go without a
    // call.
    EXPECT_EQ(Manager().exits, (std::vector<int32_t>{10001}));
    std::vector<int32_t> alive;
    for (const auto& entry : peer.manager.identitys) {
        // Destroyed objects keep their map entries during the grace, so the entries have to be
        // filtered by whether the object still lives.
        if (entry.Value.Alive()) alive.push_back(entry.Key);
    }
    EXPECT_EQ(alive, (std::vector<int32_t>{19999, 25000}));

    // Without onExitDelectAll only the player's own object goes.
    peer.manager.onExitDelectAll = false;
    // 25001 lies in user 10002's range, which starts at 3 * 5000 + 10000 = 25000, so it would go
    // if the range were cleared.
    peer.client->Receive({Op(Command::Transform, 10002, 0), Op(Command::Transform, 25001, 0)});
    peer.client->Receive({Op(Command::OnPlayerExit, 10002)});
    Frames(1);
    EXPECT_FALSE(peer.Mapped(10002));
    EXPECT_TRUE(peer.Mapped(25001));
}

TEST_F(NetworkSceneManagerTest, ACopyThatCannotBindIsDestroyedAndItsIdentityRefusedForAWhile) {
    // Template 3 carries two components with one authored id: no copy of it can bind.
    platform::SceneObject& broken = AddTemplate("Broken", 3);
    broken.AddComponent<Probe>().netComponentID = 0;
    broken.AddComponent<Probe>().netComponentID = 0;
    peer.manager.registerObjects.push_back(broken.GetComponent<NetworkObject>());
    // The failure ends neither the batch nor the next operations of other identities.
    peer.client->Receive({Op(Command::Transform, 20001, 3), Op(Command::Transform, 20002, 0)});
    EXPECT_EQ(Logged("无法初始化"), 1u);
    EXPECT_FALSE(peer.manager.identitys.ContainsKey(20001));
    EXPECT_NE(peer.Mapped(20002), nullptr);
    // Without the refusal each of these operations would build and destroy another copy and log
    // again.
    for (int i = 0; i < 90; ++i) peer.client->Receive({Op(Command::BuildComponent, 20001, 3)});
    Frames(1);
    EXPECT_EQ(peer.root.ChildCount(), 1u);  // the copy of 20002 alone
    EXPECT_EQ(Logged("无法初始化"), 1u);
    EXPECT_EQ(Manager().creates, (std::vector<int32_t>{20002}));
    // After the while, the identity is tried once more.
    Seconds(NetworkSceneManager::kRefusedCopySeconds);
    // The first operation tries and fails again, which renews the refusal; the second falls under
    // it, so the log count rises by one and not by two.
    peer.client->Receive({Op(Command::Transform, 20001, 3), Op(Command::Transform, 20001, 3)});
    Frames(1);
    EXPECT_EQ(Logged("无法初始化"), 2u);
    EXPECT_EQ(peer.root.ChildCount(), 1u);
}

TEST_F(NetworkSceneManagerTest, ALateEchoOfThisClientsOwnObjectMakesNoGhostCopy) {
    platform::SceneObject& mine = peer.AddLocal("Mine");
    Frames(1);
    const int32_t identity = mine.GetComponent<NetworkObject>()->Identity();
    Share::Operation echo = Op(Command::Transform, identity, 0);
    echo.uid = 10000;
    engine->Destroy(mine);
    // Waiting out the grace takes the identity off the map, so what stops the echo below is the
    // sender's uid and not a leftover map entry.
    Seconds(1.1);
    ASSERT_FALSE(peer.manager.identitys.ContainsKey(identity));
    for (uint8_t cmd : {Command::Transform, Command::SyncVarNetObj, Command::BuildComponent}) {
        echo.cmd = cmd;
        peer.client->Receive({echo});
    }
    // A copy made here would occupy an identity that has gone back to this client's pool and is
    // due for reuse.
    EXPECT_FALSE(peer.manager.identitys.ContainsKey(identity));
    EXPECT_EQ(Logged("来自本客户端"), 3u);
    // Another client's operation for that identity still makes a copy.
    echo.uid = 10001;
    peer.client->Receive({echo});
    EXPECT_NE(peer.Mapped(identity), nullptr);
}

TEST_F(NetworkSceneManagerTest, AnIdentityHandedOnWithAnotherTemplateReplacesTheStaleCopy) {
    peer.client->Receive({Op(Command::Transform, 20005, 0)});
    platform::Handle<NetworkObject> stale = peer.Mapped(20005);
    ASSERT_TRUE(stale.Alive());
    // The template index differs from the mapped copy's 0, so the identity now means another
    // object. The manager puts a copy of template 2 in its place within the same call, while the
    // old one lives on until the next frame.
    peer.client->Receive({Op(Command::Transform, 20005, 2, 1)});
    NetworkObject* fresh = peer.Mapped(20005);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->registerObjectIndex, 2);
    EXPECT_EQ(Logged("旧副本已销毁"), 1u);
    Frames(1);
    EXPECT_FALSE(stale.Alive());
    // The stale copy's release leaves the new copy mapped.
    Seconds(1.1);
    EXPECT_EQ(peer.Mapped(20005), fresh);
    EXPECT_EQ(peer.root.ChildCount(), 1u);

    // An operation naming a local object with another template is refused; a player exit that names
    // this client's own user id (it was another player's before) is ignored, and one whose range wraps
    // onto this client's own destroys none of its objects.
    platform::Handle<NetworkObject> mine = peer.AddLocal("Mine").GetComponent<NetworkObject>();
    Frames(1);
    const int32_t identity = mine->Identity();
    // (1 + 2^29) * 5000 exceeds 5000 by 625 * 2^32, which vanishes in 32 bits, so this foreign
    // user id starts its range at 15000 just like the local one.
    ASSERT_EQ(NetworkIdentityRange::Offset(10000 + (1 << 29), 5000), identity);
    peer.client->Receive({Op(Command::Transform, identity, 1), Op(Command::OnPlayerExit, 10000),
                          Op(Command::OnPlayerExit, 10000 + (1 << 29))});
    Frames(1);
    ASSERT_TRUE(mine.Alive());
    EXPECT_EQ(peer.Mapped(identity), mine.Get());
    EXPECT_EQ(Logged("是本地模板0的对象"), 1u);
    EXPECT_EQ(Logged("指向本客户端"), 1u);
}

TEST_F(NetworkSceneManagerTest, AReconnectionUnderAnotherUserIdTakesTheRangeAgain) {
    platform::SceneObject& first = peer.AddLocal("First");
    Frames(1);
    EXPECT_EQ(first.GetComponent<NetworkObject>()->Identity(), 15000);
    peer.client->uid = 10003;
    // The test changes nothing but the client's user id, and the manager notices it during this
    // frame. User 10003 starts at 4 * 5000 + 10000 = 30000.
    Frames(1);
    EXPECT_EQ(Logged("重新分配"), 1u);
    platform::SceneObject& second = peer.AddLocal("Second");
    Frames(1);
    EXPECT_EQ(second.GetComponent<NetworkObject>()->Identity(), 30000);
    // An identity of the old range is not reused once released.
    engine->Destroy(first);
    Seconds(1.1);
    // 15000 is outside the new range. In the pool it would be handed out before 30001, although it
    // now belongs to the range of user 10000.
    EXPECT_TRUE(peer.manager.Identities().IDENTITY_POOL.empty());
    NetworkObject& third = *peer.AddLocal("Third").GetComponent<NetworkObject>();
    Frames(1);
    EXPECT_EQ(third.Identity(), 30001);
}

TEST_F(NetworkSceneManagerTest, CallsInOperationsReachRegisteredHandlersOnlyAndOtherCommandsTheHook) {
    platform::SceneObject& local = peer.AddLocal("Local");
    Testing::Health& health = local.AddComponent<Testing::Health>();
    Frames(1);
    // Packs a call into the bytes of an operation. A method can be named by text or by hash, and
    // the helper lets a test set either one.
    auto call = [](const std::string& name, uint16_t hash, int32_t value) {
        Share::RPCModel model(Command::CallRpc, name, {platform::Boxed::From(value)});
        model.methodHash = hash;
        return Share::Operation(Command::CallRpc, *Serialize::NetConvert::Serialize(model, nullptr, false));
    };
    // Heal is the one handler found, and its argument 4 arrives. The unknown name and the hash 77
    // each leave an entry in the client's list of unserved calls.
    peer.client->Receive({call("Heal", 0, 4), call("Unknown", 0, 1), call("", 0, 9), call("", 77, 2)});
    EXPECT_EQ(health.heals, (std::vector<int32_t>{4}));
    EXPECT_EQ(peer.client->unserved, (std::vector<int32_t>{1, 0}));  // the empty call does nothing

    // A call whose bytes cannot be read is dropped with a log line.
    peer.client->Receive({Share::Operation(Command::CallRpc, std::vector<uint8_t>{0x03, 0x02})});
    EXPECT_EQ(Logged("无法解析"), 1u);

    peer.client->Receive({Op(111, 20001, 0), Op(Command::Input, 20001, 0)});
    EXPECT_EQ(Manager().others, (std::vector<uint8_t>{111, Command::Input}));
    // The one mapped identity is the local object's, so neither command made a copy for 20001.
    EXPECT_EQ(peer.manager.identitys.Count(), 1);
}

TEST_F(NetworkSceneManagerTest, QueuedActionsRunOnceTheRangeIsSetAndDestructionDetachesEverything) {
    Peer late(*engine, "Late", 10001, /*connected=*/false);
    std::vector<int> ran;
    late.manager.WaitNetworkIdentityInit([&] { ran.push_back(1); });
    // An empty action has to be skipped, not called, and must not stop the one queued after it.
    late.manager.WaitNetworkIdentityInit({});
    late.manager.WaitNetworkIdentityInit([&] { ran.push_back(2); });
    Frames(1);
    EXPECT_TRUE(ran.empty());
    late.client->connected = true;
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(late.manager.Identities().IDENTITY, 20000);
    // The range is set by now, so the action runs inside the call; no frame passes before the
    // check.
    late.manager.WaitNetworkIdentityInit([&] { ran.push_back(3); });
    EXPECT_EQ(ran.back(), 3);

    // Quitting clears every mapped identity, so the teardown releases and sends nothing.
    platform::Handle<NetworkObject> object = peer.AddLocal("Mine").GetComponent<NetworkObject>();
    Frames(1);
    peer.client->TakeSent();
    // Quitting has to come before the destroy: it resets the identity to -1, so the object's end
    // finds nothing to give back or announce.
    engine->Objects().QuitAll();
    EXPECT_EQ(object->Identity(), -1);
    engine->Destroy(peer.root);
    Frames(1);
    EXPECT_TRUE(peer.client->SentOf(Command::Destroy).empty());
    // The client outlives its manager here, so a handler left behind would call into a destroyed
    // object.
    EXPECT_TRUE(peer.client->onOperationSync.Empty());
}

}  // namespace
}  // namespace Net::Component
