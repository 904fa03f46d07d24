/*
 * Checks how networked components bind to the NetworkObject beside them: which slot each takes,
 * which ids its synchronised variables get, when it is polled and what its destruction leaves
 * behind. Each test builds a Peer, adds components and then runs a frame, during which they bind,
 * so authored ids must be written before that frame. Results are read from the object's slot and
 * variable tables, from the probes' own counters and from what the peer's client sent or could not
 * serve.
 */
#include "framework/scene/NetworkBehaviour.h"

#include <gtest/gtest.h>

#include "framework/scene/Command.h"
#include "platform/engine/Handle.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

using Testing::Health;
using Testing::Peer;
using Testing::Probe;

class NetworkBehaviourTest : public Testing::SceneFixture {};

// Lists the component id found in each slot, in slot order. A slot without a live component gives
// -1 and keeps its place, so gaps stay visible: {-1, 3} would mean slot 0 is empty.
std::vector<int32_t> SlotIds(const NetworkObject& object) {
    std::vector<int32_t> ids;
    for (const auto& slot : object.networkBehaviours)
        ids.push_back(slot.Alive() ? slot->NetComponentID() : -1);
    return ids;
}

TEST_F(NetworkBehaviourTest, ComponentIdsAppendOrTakeTheirAuthoredSlot) {
    Peer peer(*engine, "Peer", 10000);
    // Three appended in binding order.
    platform::SceneObject& three = peer.AddLocal("Three");
    for (int i = 0; i < 3; ++i) three.AddComponent<Probe>();
    // An explicit 3 on an empty list leaves 0 to 2 empty; a later appended one becomes 4.
    platform::SceneObject& gap = peer.AddLocal("Gap");
    // Written after AddComponent but before the frame, which is early enough because binding waits
    // for the frame.
    gap.AddComponent<Probe>().netComponentID = 3;
    gap.AddComponent<Probe>();
    Frames(1);
    EXPECT_EQ(SlotIds(*three.GetComponent<NetworkObject>()), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(SlotIds(*gap.GetComponent<NetworkObject>()), (std::vector<int32_t>{-1, -1, -1, 3, 4}));
    // The local object had registered before its components bound.
    EXPECT_EQ(three.GetComponents<Probe>()[0]->initIdentities, (std::vector<int32_t>{15000}));

    Probe& probe = *three.GetComponents<Probe>()[0];
    // Ten is the highest id accepted. The setter throws on 11, whereas a 12 written to the field
    // raises nothing and reads back as -1.
    EXPECT_THROW(probe.SetNetComponentID(11), platform::Exception);
    probe.netComponentID = 12;
    EXPECT_EQ(probe.NetComponentID(), -1);
    probe.SetNetComponentID(10);
    EXPECT_EQ(probe.NetComponentID(), 10);
}

TEST_F(NetworkBehaviourTest, TheTwelfthComponentAndAConflictingIdAreRefusedWithTheirTexts) {
    Peer peer(*engine, "Peer", 10000);
    platform::SceneObject& full = peer.AddLocal("Full");
    // Ids 0 to 10 give eleven slots, so the twelfth component finds none left.
    for (int i = 0; i < 12; ++i) full.AddComponent<Probe>();
    platform::SceneObject& clash = peer.AddLocal("Clash");
    clash.AddComponent<Probe>().netComponentID = 1;
    clash.AddComponent<Probe>().netComponentID = 1;
    Frames(1);
    EXPECT_EQ(full.GetComponent<NetworkObject>()->networkBehaviours.size(), 11u);
    EXPECT_EQ(Logged("组件最多不能超过10个"), 1u);
    // The first component bound keeps slot 1; the later one with the same id is refused and does
    // not replace it.
    EXPECT_EQ(clash.GetComponent<NetworkObject>()->networkBehaviours[1].Get(),
              clash.GetComponents<Probe>()[0]);
    EXPECT_EQ(Logged("索引有冲突!打开预制体设置Clash组件的NetComponentID值为唯一ID!"), 1u);
    // The refused ones were not told the object was ready.
    EXPECT_TRUE(full.GetComponents<Probe>()[11]->initIdentities.empty());
}

TEST_F(NetworkBehaviourTest, VariableIdsComeFromTheComponentBlockAndCopiesAskForEachValue) {
    Peer peer(*engine, "Peer", 10000);
    platform::SceneObject& local = peer.AddLocal("Local");
    local.AddComponent<Health>().netComponentID = 2;
    local.AddComponent<Health>();  // appended as 3
    Frames(1);
    const NetworkObject& object = *local.GetComponent<NetworkObject>();
    std::vector<uint16_t> ids;
    for (const auto& entry : object.syncVarInfos) ids.push_back(entry.Key);
    // Component 2 starts at 100 and component 3 at 150, a step of 50 per component id, and each
    // Health takes three consecutive ids. Since the ids depend only on the component id and the
    // order within it, owner and copy arrive at the same ones.
    EXPECT_EQ(ids, (std::vector<uint16_t>{100, 101, 102, 150, 151, 152}));
    // Counts within the component's own block: 3 after three variables, though their ids are 100
    // to 102.
    EXPECT_EQ(local.GetComponents<Health>()[0]->SyncVarID(), 3);
    EXPECT_TRUE(peer.client->SentOf(Command::SyncVarGet).empty());  // the owner asks nobody

    // A remote copy of a template whose component has id 2 asks for 100, 101 and 102.
    platform::SceneObject& shape = AddTemplate("Shape", 0);
    shape.AddComponent<Health>().netComponentID = 2;
    // The template has to be registered before the create operation arrives, since the copy is
    // built from it.
    peer.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
    Share::Operation create(Command::BuildComponent, 20000);
    create.index1 = 2;
    peer.client->Receive({create});
    // Read straight after Receive with no frame in between, so the copy has bound and asked by the
    // time that call returns.
    const auto asks = peer.client->SentOf(Command::SyncVarGet);
    ASSERT_EQ(asks.size(), 3u);
    for (size_t i = 0; i < asks.size(); ++i) {
        EXPECT_EQ(asks[i].identity, 20000);
        EXPECT_EQ(asks[i].index, 0);
        EXPECT_EQ(asks[i].index1, 100 + static_cast<int32_t>(i));
    }

    // Binding again changes nothing.
    Health& health = *local.GetComponents<Health>()[0];
    health.Init(Share::Operation());
    // Six is three variables for each of the two Health components; a second Init may not add to
    // them.
    EXPECT_EQ(object.syncVarInfos.Count(), 6);
}

TEST_F(NetworkBehaviourTest, EnabledComponentsArePolledOnSendTicksOnly) {
    Peer peer(*engine, "Peer", 10000);
    platform::SceneObject& local = peer.AddLocal("Local");
    Probe& on = local.AddComponent<Probe>();
    Probe& off = local.AddComponent<Probe>();
    Frames(1);
    // Disabled only after the frame that bound it, so this is a bound component that must be
    // skipped. The zero below covers that first frame as well.
    off.SetEnabled(false);
    Frames(30);  // 0.6 s: a send tick at most every 1/30 s, so at most every other 0.02 s frame
    // A send interval of 1/30 s is longer than one 0.02 s frame but shorter than two, so 30 frames
    // give about 15 polls. The bounds leave room for where the first tick falls.
    EXPECT_GE(on.autoChecks, 10);
    EXPECT_LE(on.autoChecks, 16);
    EXPECT_EQ(off.autoChecks, 0);
}

TEST_F(NetworkBehaviourTest, ADestroyedComponentsVariablesAreDisposedAndItsHandlersRemoved) {
    Peer peer(*engine, "Peer", 10000);
    platform::SceneObject& local = peer.AddLocal("Local");
    Health& health = local.AddComponent<Health>();
    Frames(1);
    EXPECT_EQ(peer.client->RpcDic().Count(), 1);
    peer.client->DispatchRpc("Heal", {platform::Boxed::From(int32_t{5})});
    EXPECT_EQ(health.heals, (std::vector<int32_t>{5}));

    // Taken before the destroy because the variable table belongs to the object, which outlives
    // the component and is where the disposal is checked.
    NetworkObject& object = *local.GetComponent<NetworkObject>();
    engine->Destroy(health);
    Frames(1);
    for (const auto& entry : object.syncVarInfos) EXPECT_TRUE(entry.Value->IsDispose());
    // The registration went with the component: a later call finds no method.
    peer.client->DispatchRpc("Heal", {platform::Boxed::From(int32_t{6})});
    // A single entry shows that the first Heal was served and that just the one sent after the
    // destroy found no handler.
    EXPECT_EQ(peer.client->unserved, (std::vector<int32_t>{2}));
}

}  // namespace
}  // namespace Net::Component
