#include <gtest/gtest.h>

#include "framework/scene/Command.h"
#include "framework/scene/NetworkSceneManager.h"
#include "platform/engine/Handle.h"
#include "tests/framework/scene/SceneFixture.h"

// Two peers in one process, each with its own manager and client, joined by the server's relay.

namespace Net::Component {
namespace {

using Testing::Health;
using Testing::Peer;
using Testing::Relay;

class ReplicationTest : public Testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        platform::SceneObject& shape = AddTemplate("Hero", 0);
        shape.AddComponent<Health>();
        a.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
        b.manager.registerObjects = {shape.GetComponent<NetworkObject>()};
        Frames(1);
        // The owner's object: a live copy of the same template, local on a.
        owner = &engine->Objects().InstantiateTemplate(shape, &a.root);
        Frames(1);
    }

    Health& OwnerHealth() { return *owner->GetComponent<Health>(); }
    Health* CopyHealth() {
        NetworkObject* copy = b.Mapped(15000);
        return copy != nullptr ? copy->GetSceneObject().GetComponent<Health>() : nullptr;
    }
    // Frames until a send tick has let the owner send (at most a few).
    void SendTick() { Frames(3); }
    void Exchange() {
        Relay(a, {&a, &b});
        Relay(b, {&a, &b});
    }

    Peer a{*engine, "A", 10000};
    Peer b{*engine, "B", 10001};
    platform::SceneObject* owner = nullptr;
};

TEST_F(ReplicationTest, OwnerValuesReachTheCopyWhichAsksForThemWhenItAppears) {
    ASSERT_EQ(owner->GetComponent<NetworkObject>()->Identity(), 15000);
    OwnerHealth().hp = 30;
    OwnerHealth().title = "勇者";
    SendTick();
    const auto sent = a.client->SentOf(Command::SyncVarNetObj);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid, 10000);
    EXPECT_EQ(sent[0].identity, 15000);
    EXPECT_EQ(sent[0].index, 0);

    // b creates the copy from template 0; its component asks for each variable; the value applies.
    Relay(a, {&a, &b});
    ASSERT_NE(CopyHealth(), nullptr);
    EXPECT_FALSE(b.Mapped(15000)->IsLocal());
    EXPECT_EQ(CopyHealth()->hp, 30);
    EXPECT_EQ(CopyHealth()->title, "勇者");
    EXPECT_EQ(b.client->SentOf(Command::SyncVarGet).size(), 3u);

    // The owner answers the asks by sending its current values again (those away from their default).
    Relay(b, {&a, &b});
    SendTick();
    const auto again = a.client->SentOf(Command::SyncVarNetObj);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FALSE(again[0].buffer.empty());
    CopyHealth()->hp = 99;  // a value only the answer can reset
    Relay(a, {&a, &b});
    EXPECT_EQ(CopyHealth()->hp, 30);
}

TEST_F(ReplicationTest, AnOperationCarryingTheOwnUserIdIsNotApplied) {
    OwnerHealth().hp = 30;
    SendTick();
    Relay(a, {&b});
    // The relay brings a's own operation (hp 31) back after a changed the value again: a keeps 32.
    OwnerHealth().hp = 31;
    SendTick();
    auto operations = a.client->TakeSent();
    ASSERT_EQ(operations.size(), 1u);
    OwnerHealth().hp = 32;
    a.client->Receive(operations);
    EXPECT_EQ(OwnerHealth().hp, 32);
    b.client->Receive(operations);
    EXPECT_EQ(CopyHealth()->hp, 31);

    // The same bytes under another user id do apply on the owner's side.
    Share::Operation foreign = operations.back();
    foreign.uid = 10001;
    a.client->Receive({foreign});
    EXPECT_EQ(OwnerHealth().hp, 31);
}

TEST_F(ReplicationTest, AReceivedValueHoldsBackTheCopysOwnSendFor500Ms) {
    OwnerHealth().hp = 30;
    SendTick();
    Exchange();
    b.client->TakeSent();
    // The copy changes the received variable at once (authorised variables are sent by copies too).
    CopyHealth()->hp = 35;
    SendTick();
    EXPECT_TRUE(b.client->SentOf(Command::SyncVarNetObj).empty());
    clock->Advance(499);
    SendTick();
    EXPECT_TRUE(b.client->SentOf(Command::SyncVarNetObj).empty());
    clock->Advance(1);
    SendTick();
    const auto sent = b.client->SentOf(Command::SyncVarNetObj);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid, 10001);
    EXPECT_EQ(sent[0].identity, 15000);
    Relay(b, {&a, &b});
    EXPECT_EQ(OwnerHealth().hp, 35);
    EXPECT_EQ(CopyHealth()->hp, 35);
}

TEST_F(ReplicationTest, TheOwnersDestroyRemovesTheCopy) {
    OwnerHealth().hp = 1;
    SendTick();
    Relay(a, {&a, &b});
    platform::Handle<NetworkObject> copy = b.Mapped(15000);
    ASSERT_TRUE(copy.Alive());
    engine->Destroy(*owner);
    Frames(1);
    Relay(a, {&a, &b});
    Frames(1);
    EXPECT_FALSE(copy.Alive());
}

}  // namespace
}  // namespace Net::Component
