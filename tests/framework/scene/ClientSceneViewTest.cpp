#include "framework/scene/ClientSceneView.h"

#include <gtest/gtest.h>

#include "framework/client/core/ClientBase.h"
#include "framework/scene/Command.h"
#include "framework/scene/NetworkSceneManager.h"
#include "framework/serialization/NetConvert.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

class ClientSceneViewTest : public Testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        client.UID.store(10000);
        client.Connected.store(true);
        Client::ClientBase::SetInstance(&client);
    }
    void TearDown() override { Client::ClientBase::SetInstance(nullptr); }

    Client::ClientBase client;
};

TEST_F(ClientSceneViewTest, TheManagerWorksWithTheCurrentClientThroughItsView) {
    // No provider set: the manager takes a view of ClientBase::Instance().
    platform::SceneObject& root = engine->CreateObject("Scene");
    NetworkSceneManager& manager = root.AddComponent<NetworkSceneManager>();
    platform::SceneObject& local = engine->CreateObject("Local", &root);
    local.AddComponent<NetworkObject>();
    Testing::Health& health = local.AddComponent<Testing::Health>();
    Frames(1);
    ASSERT_EQ(manager.Identities().IDENTITY, 15001);
    EXPECT_EQ(client.RpcDic().Count(), 1);

    // A call carried in a received batch runs at the client's next tick, as a received call does.
    Share::RPCModel model(Command::CallRpc, "Heal", {platform::Boxed::From(int32_t{8})});
    client.OnOperationSync.Invoke(Share::OperationList(
        0, {Share::Operation(Command::CallRpc, *Serialize::NetConvert::Serialize(model, nullptr, false))}));
    EXPECT_TRUE(health.heals.empty());
    client.NetworkTick();
    EXPECT_EQ(health.heals, (std::vector<int32_t>{8}));

    // What the scene sends lands on the client's operation list.
    health.hp = 3;
    Frames(3);
    engine->Destroy(local);
    Frames(1);
    std::vector<uint8_t> commands;
    for (const auto& opt : client.operations.GetRemoveRange(0, client.operations.Count())) {
        commands.push_back(opt.cmd);
    }
    EXPECT_EQ(commands, (std::vector<uint8_t>{Command::SyncVarNetObj, Command::Destroy}));

    // The manager's destruction leaves the event.
    engine->Destroy(root);
    Frames(1);
    EXPECT_TRUE(client.OnOperationSync.Empty());
}

TEST_F(ClientSceneViewTest, AComponentThatOutlivesItsManagerStillUnregistersFromTheClient) {
    platform::SceneObject& root = engine->CreateObject("Scene");
    root.AddComponent<NetworkSceneManager>();
    platform::SceneObject& apart = engine->CreateObject("Apart");  // not below the manager
    apart.AddComponent<NetworkObject>();
    apart.AddComponent<Testing::Health>();
    Frames(1);
    ASSERT_EQ(client.RpcTargetHash().Count(), 1);
    engine->Destroy(root);
    Frames(1);
    engine->Destroy(apart);
    Frames(1);
    EXPECT_EQ(client.RpcTargetHash().Count(), 0);
    EXPECT_TRUE(client.OnOperationSync.Empty());
}

TEST_F(ClientSceneViewTest, ASceneDestroyedAfterItsClientTouchesTheClientNoMore) {
    auto going = std::make_unique<Client::ClientBase>();
    going->UID.store(10001);
    going->Connected.store(true);
    Client::ClientBase::SetInstance(going.get());
    platform::SceneObject& root = engine->CreateObject("Scene");
    NetworkSceneManager& manager = root.AddComponent<NetworkSceneManager>();
    platform::SceneObject& local = engine->CreateObject("Local", &root);
    local.AddComponent<NetworkObject>();
    local.AddComponent<Testing::Health>().hp = 4;
    Frames(3);
    ASSERT_EQ(going->RpcDic().Count(), 1);
    ASSERT_FALSE(going->OnOperationSync.Empty());

    // The client goes first; the scene runs on without it, then goes too (its components unregister,
    // the manager unsubscribes: nothing reaches the destroyed client).
    going.reset();
    EXPECT_EQ(Client::ClientBase::Instance(), nullptr);
    local.GetComponent<Testing::Health>()->hp = 5;
    Frames(3);
    EXPECT_EQ(manager.ClientView(), nullptr);
    engine->Destroy(root);
    Frames(1);

    // A client made afterwards gets a view of its own.
    Client::ClientBase::SetInstance(&client);
    const auto view = ClientSceneView::OfCurrent();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->UID(), 10000);
    EXPECT_EQ(static_cast<ClientSceneView&>(*view).Client(), &client);
}

}  // namespace
}  // namespace Net::Component
