// Two TcpClients in the main scene of the project's TcpServer on 127.0.0.1: each runs a scene manager
// over its ClientSceneView, owns a networked object with a NetworkTransform and moves it; the server's
// scene relays the Transform operations and the other client's copy ends on the owner's final pose.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/scene/ClientSceneView.h"
#include "framework/scene/NetworkTransformBase.h"
#include "framework/scene/SyncMode.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/transports/TcpServer.h"
#include "tests/framework/scene/PoseDistance.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

using Testing::SquaredDistance;
constexpr float kTolerance = Testing::kStandingTolerance;
constexpr int kMaxSteps = 3000;

class TwoClientsOverServerTest : public Testing::SceneFixture {
protected:
    // One client with its scene: the manager below `root` sees the client through its view.
    struct Side {
        std::unique_ptr<Client::TcpClient> client;
        std::shared_ptr<ClientSceneView> view;
        platform::SceneObject* root = nullptr;
        NetworkSceneManager* manager = nullptr;
    };

    void SetUp() override {
        SceneFixture::SetUp();
        server.MaxThread = 2;
        server.SetTimer(&serverTimer);
        // The manual clock runs far ahead of the real sockets: no client may fall silent by it.
        server.SetHeartInterval(24 * 60 * 60 * 1000);
        server.Start(0);
        ASSERT_NE(server.LocalPort(), 0);
        shape = &AddTemplate("Mover", 0);
        shape->AddComponent<NetworkTransform>();
    }
    void TearDown() override {
        // The scene objects go first: their destroy steps still reach the clients.
        for (Side* side : {&a, &b}) {
            if (side->root) engine->Destroy(*side->root);
        }
        if (shape) engine->Destroy(*shape);
        engine->RunFrame(0.02f);
        for (Side* side : {&a, &b}) {
            if (side->client) side->client->Close(false, 0);
        }
        server.Close();
    }

    // One engine frame, one send tick's worth of both clients' and the server's clocks, and a real
    // moment for the sockets.
    void Step() {
        for (Side* side : {&a, &b}) {
            if (side->client) side->client->NetworkTick();
        }
        engine->RunFrame(0.02f);
        clientTimer.UpdateEvent(20);
        clock->Advance(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    template <class Pred>
    bool Until(Pred pred) {
        for (int i = 0; i < kMaxSteps; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Connects, identifies and logs in (the first ordinary request), then opens the scene.
    bool Join(Side& side, const char* name) {
        side.client = std::make_unique<Client::TcpClient>(true);
        side.client->SetTimer(&clientTimer);
        auto done = side.client->Connect("127.0.0.1", server.LocalPort());
        if (!Until([&] { return done.IsCompleted(); }) || !done.Result()) return false;
        const int32_t uid = side.client->UID.load();
        side.client->Send(Share::NetCmd::OtherCmd, System::NewByteArray({0}));
        Server::ServerCore::PlayerPtr record;
        if (!Until([&] {
                return server.UIDClients.TryGetValue(uid, record) && record->Login.load() &&
                       record->Scene() != nullptr;
            }))
            return false;
        side.view = std::make_shared<ClientSceneView>(*side.client);
        side.root = &engine->CreateObject(name);
        side.manager = &side.root->AddComponent<NetworkSceneManager>();
        side.manager->SetClientProvider([view = side.view] { return view; });
        side.manager->registerObjects = {shape->GetComponent<NetworkObject>()};
        return true;
    }
    NetworkTransform& AddOwned(Side& side) {
        platform::SceneObject& object = engine->CreateObject("Owned", side.root);
        object.AddComponent<NetworkObject>();
        return object.AddComponent<NetworkTransform>();
    }
    static NetworkTransform* CopyIn(const Side& side, int32_t identity) {
        platform::Handle<NetworkObject> handle;
        if (!side.manager->identitys.TryGetValue(identity, handle) || handle.Get() == nullptr) return nullptr;
        return handle.Get()->GetSceneObject().GetComponent<NetworkTransform>();
    }

    Event::TimerEvent serverTimer;
    Event::TimerEvent clientTimer;
    Server::TcpServer<> server;
    platform::SceneObject* shape = nullptr;
    Side a;
    Side b;
};

TEST_F(TwoClientsOverServerTest, EachClientsCopyOfTheOthersObjectEndsOnItsFinalPosition) {
    ASSERT_TRUE(Join(a, "A"));
    ASSERT_TRUE(Join(b, "B"));
    ASSERT_NE(a.client->UID.load(), b.client->UID.load());
    NetworkTransform& fromA = AddOwned(a);
    NetworkTransform& fromB = AddOwned(b);
    Step();
    const int32_t idA = fromA.GetSceneObject().GetComponent<NetworkObject>()->Identity();
    const int32_t idB = fromB.GetSceneObject().GetComponent<NetworkObject>()->Identity();
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, 0);
    ASSERT_NE(idA, idB);

    // Both owners move over several send ticks (three frames of 20 ms per leg), then stop.
    constexpr int kLegs = 10;
    float seenBetween = 0;  // a copy position of a's object seen strictly on the way
    const auto watch = [&] {
        if (NetworkTransform* copy = CopyIn(b, idA)) {
            const float x = copy->GetTransform().Position().x;
            if (x > 0.5f && x < kLegs * 0.5f - 0.01f) seenBetween = x;
        }
    };
    for (int leg = 1; leg <= kLegs; ++leg) {
        fromA.GetTransform().SetPosition({leg * 0.5f, 1.0f, leg * -0.25f});
        fromB.GetTransform().SetPosition({-2.0f, leg * 0.75f, 3.0f});
        for (int frame = 0; frame < 3; ++frame) {
            Step();
            watch();
        }
    }
    const platform::Vector3 finalA = fromA.GetTransform().Position();
    const platform::Vector3 finalB = fromB.GetTransform().Position();

    const auto converged = [&](const Side& side, int32_t identity, const platform::Vector3& target) {
        NetworkTransform* copy = CopyIn(side, identity);
        return copy != nullptr && SquaredDistance(copy->GetTransform().Position(), target) < kTolerance;
    };
    ASSERT_TRUE(Until([&] {
        watch();
        return converged(b, idA, finalA) && converged(a, idB, finalB);
    }));
    EXPECT_GT(seenBetween, 0.5f) << "b's copy of a's object jumped instead of moving";
    // The copies only follow; the owners stay where they were put (their own relayed operations are
    // not applied to them).
    EXPECT_EQ(CopyIn(b, idA)->currMode, SyncMode::Synchronized);
    EXPECT_EQ(CopyIn(a, idB)->currMode, SyncMode::Synchronized);
    EXPECT_EQ(SquaredDistance(fromA.GetTransform().Position(), finalA), 0.0f);
    EXPECT_EQ(SquaredDistance(fromB.GetTransform().Position(), finalB), 0.0f);
}

}  // namespace
}  // namespace Net::Component
