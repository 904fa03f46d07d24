// Three TcpClients and one UdpClient in one scene of the project's servers on 127.0.0.1: the TCP server's
// main scene, which the UDP server's player joins too (both servers relay into it and the TCP server
// ticks it). Each client runs a scene manager over its ClientSceneView and owns a networked hero; they
// exchange transforms, a synchronised variable, a wrapper property, a call and a destroy. One TCP client
// leaves and the next TCP client takes its user id: no peer keeps a copy of the departed one's objects,
// and the newcomer's object shows as its own template. No owner's pose is ever taken back by a copy.

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/client/transports/UdpClient.h"
#include "framework/scene/ClientSceneView.h"
#include "framework/scene/Command.h"
#include "framework/scene/NetworkTransformBase.h"
#include "framework/scene/SyncMode.h"
#include "framework/scene/wrappers/NetworkSceneObject.h"
#include "framework/scene/wrappers/WrapperTypes.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/transports/TcpServer.h"
#include "framework/server/transports/UdpServer.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/framework/scene/PoseDistance.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

using BuildComponent::NetworkSceneObject;
using Testing::Health;

using Testing::SquaredDistance;
constexpr int kMaxSteps = 4000;
constexpr float kTolerance = Testing::kStandingTolerance;

class FourClientsOverServerTest : public Testing::SceneFixture {
protected:
    // One client with its scene and the hero it owns.
    struct Side {
        std::unique_ptr<Client::ClientBase> client;
        std::shared_ptr<ClientSceneView> view;
        platform::SceneObject* root = nullptr;
        NetworkSceneManager* manager = nullptr;
        platform::SceneObject* hero = nullptr;
        // Where the test last put the hero: its owner must stay there.
        platform::Vector3 placed;

        int32_t Uid() const { return client->UID.load(); }
        int32_t HeroId() const { return hero->GetComponent<NetworkObject>()->Identity(); }
        NetworkObject* Mapped(int32_t identity) const {
            platform::Handle<NetworkObject> handle;
            return manager->identitys.TryGetValue(identity, handle) ? handle.Get() : nullptr;
        }
    };

    void SetUp() override {
        SceneFixture::SetUp();
        BuildComponent::RegisterWrapperTypes();
        for (Server::ServerCore* server : std::initializer_list<Server::ServerCore*>{&tcp, &udp}) {
            server->MaxThread = 2;
            // The manual clock runs far ahead of the real sockets: no client may fall silent by it.
            server->SetHeartInterval(24 * 60 * 60 * 1000);
        }
        tcp.SetTimer(&tcpTimer);
        udp.SetTimer(&udpTimer);
        udp.SetWorkerPool(&pool);
        // The datagram server's user ids lie apart from the stream server's.
        udp.BeginUserID = 20000;
        tcp.Start(0);
        udp.Start(0);
        ASSERT_NE(tcp.LocalPort(), 0);
        ASSERT_NE(udp.LocalPort(), 0);
        scene = tcp.GetScene(tcp.MainSceneName());
        ASSERT_NE(scene, nullptr);
        // Each player keeps the receive group of its own server.
        scene->Group = nullptr;

        hero = &AddTemplate("Hero", 0);
        hero->AddComponent<NetworkTransform>().syncMode = SyncMode::Control;
        hero->AddComponent<Health>();
        hero->AddComponent<NetworkSceneObject>();
        other = &AddTemplate("Other", 1);
        other->AddComponent<NetworkTransform>().syncMode = SyncMode::Control;
    }
    void TearDown() override {
        // The scene objects go first: their destroy steps still reach the clients.
        for (Side* side : AllSides()) {
            if (side->root) engine->Destroy(*side->root);
        }
        for (platform::SceneObject* shape : {hero, other}) {
            if (shape) engine->Destroy(*shape);
        }
        engine->RunFrame(0.02f);
        for (Side* side : AllSides()) {
            if (side->client) side->client->Close(false, 0);
        }
        tcp.Close();
        udp.Close();
    }
    std::vector<Side*> AllSides() { return {&sides[0], &sides[1], &sides[2], &sides[3], &newcomer}; }
    std::vector<Side*> Present() {
        std::vector<Side*> present;
        for (Side* side : AllSides()) {
            if (side->client && side->client->Connected.load() && side->manager) present.push_back(side);
        }
        return present;
    }

    // One engine frame, 20 ms of every client's and the servers' clocks, and a real moment for the
    // sockets. Every owner is checked to stand where the test put it.
    void Step() {
        for (Side* side : AllSides()) {
            if (side->client) side->client->NetworkTick();
        }
        engine->RunFrame(0.02f);
        clientTimer.UpdateEvent(20);
        clock->Advance(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (Side* side : Present()) {
            if (side->hero && SquaredDistance(side->hero->GetTransform().Position(), side->placed) != 0) {
                ++reverted;
            }
        }
    }
    template <class Pred>
    bool Until(Pred pred) {
        for (int i = 0; i < kMaxSteps; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }

    // Connects, identifies and logs in, then opens the scene over the client.
    bool Join(Side& side, std::unique_ptr<Client::ClientBase> client, Server::ServerCore& server,
              uint16_t port) {
        side.client = std::move(client);
        side.client->SetTimer(&clientTimer);
        auto done = side.client->Connect("127.0.0.1", port);
        if (!Until([&] { return done.IsCompleted(); }) || !done.Result()) return false;
        const int32_t uid = side.Uid();
        Server::ServerCore::PlayerPtr record;
        int sent = 0;
        if (!Until([&] {
                if (sent++ % 50 == 0) side.client->Send(Share::NetCmd::OtherCmd, System::NewByteArray({0}));
                return server.UIDClients.TryGetValue(uid, record) && record->Login.load() &&
                       record->Scene() != nullptr;
            }))
            return false;
        // The datagram server's player moves into the shared scene.
        if (&server == &udp) scene->AddPlayer(record);
        side.view = std::make_shared<ClientSceneView>(*side.client);
        side.root = &engine->CreateObject("Side" + std::to_string(uid));
        side.manager = &side.root->AddComponent<NetworkSceneManager>();
        side.manager->SetClientProvider([view = side.view] { return view; });
        side.manager->registerObjects = {hero->GetComponent<NetworkObject>(),
                                         other->GetComponent<NetworkObject>()};
        Step();
        return side.manager->Identities().IsInitIdentity();
    }
    bool JoinTcp(Side& side) {
        return Join(side, std::make_unique<Client::TcpClient>(true), tcp, tcp.LocalPort());
    }
    bool JoinUdp(Side& side) {
        auto client = std::make_unique<Client::UdpClient>(true);
        client->SetMTU(udp.MTU);
        client->SetRTO(udp.RTO);
        return Join(side, std::move(client), udp, udp.LocalPort());
    }
    // A local object of `shape` owned by `side`, at `at`.
    platform::SceneObject& Own(Side& side, platform::SceneObject& shape, const platform::Vector3& at) {
        platform::SceneObject& object = engine->Objects().InstantiateTemplate(shape, side.root);
        object.GetTransform().SetPosition(at);
        return object;
    }
    void Place(Side& side, const platform::Vector3& at) {
        side.placed = at;
        side.hero->GetTransform().SetPosition(at);
    }
    // Whether every present side other than `owner` holds a copy of `identity` at `at`.
    bool CopiesAt(const Side& owner, int32_t identity, const platform::Vector3& at) {
        for (Side* side : Present()) {
            if (side == &owner) continue;
            NetworkObject* copy = side->Mapped(identity);
            if (copy == nullptr || copy->IsLocal() ||
                SquaredDistance(copy->GetTransform().Position(), at) >= kTolerance)
                return false;
        }
        return true;
    }
    template <class T>
    static T* CopyPart(const Side& side, int32_t identity) {
        NetworkObject* copy = side.Mapped(identity);
        return copy != nullptr ? copy->GetSceneObject().GetComponent<T>() : nullptr;
    }

    platform::ThreadPool pool{"SceneOverServer", 4};
    Event::TimerEvent tcpTimer;
    Event::TimerEvent udpTimer{&pool};
    Event::TimerEvent clientTimer;
    Server::TcpServer<> tcp;
    Server::UdpServer<> udp;
    std::shared_ptr<Server::DefaultScene> scene;
    platform::SceneObject* hero = nullptr;
    platform::SceneObject* other = nullptr;
    Side sides[4];
    Side newcomer;
    int reverted = 0;
};

TEST_F(FourClientsOverServerTest, FourClientsShareOneSceneAndAHandedOnUserIdShowsNoneOfTheOldCopies) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(JoinTcp(sides[i])) << "TCP client " << i;
    ASSERT_TRUE(JoinUdp(sides[3]));
    ASSERT_EQ(sides[3].Uid(), 20000);
    for (int i = 0; i < 4; ++i) {
        sides[i].hero = &Own(sides[i], *hero, {});
        Place(sides[i], {static_cast<float>(i), 0, 0});
    }
    platform::SceneObject& spare = Own(sides[1], *hero, {0, 5, 0});
    Step();
    const int32_t spareId = spare.GetComponent<NetworkObject>()->Identity();

    // Transforms: every hero moves over several send ticks, then stands; every copy ends on its owner's
    // last pose (the copies in snapping mode send theirs back once a second meanwhile).
    for (int leg = 1; leg <= 8; ++leg) {
        for (int i = 0; i < 4; ++i) Place(sides[i], {static_cast<float>(i), leg * 0.5f, leg * -0.25f});
        for (int frame = 0; frame < 3; ++frame) Step();
    }
    ASSERT_TRUE(Until([&] {
        for (Side& side : sides) {
            if (!CopiesAt(side, side.HeroId(), side.placed)) return false;
        }
        return true;
    }));

    // A synchronised variable, a wrapper property and a call carried in an operation.
    sides[0].hero->GetComponent<Health>()->hp = 42;
    sides[1].hero->GetComponent<NetworkSceneObject>()->Set(NetworkSceneObject::tag, "blue");
    sides[3].client->AddOperation(Command::CallRpc, "Heal", {platform::Boxed::From(int32_t{7})});
    ASSERT_TRUE(Until([&] {
        for (Side* side : Present()) {
            Health* copy = CopyPart<Health>(*side, sides[0].HeroId());
            if (side != &sides[0] && (copy == nullptr || copy->hp != 42)) return false;
            auto* wrapper = CopyPart<NetworkSceneObject>(*side, sides[1].HeroId());
            if (side != &sides[1] && (wrapper == nullptr || wrapper->GetSceneObject().Tag() != "blue"))
                return false;
            for (const auto& entry : side->manager->identitys) {
                NetworkObject* object = entry.Value.Get();
                Health* health =
                    object != nullptr ? object->GetSceneObject().GetComponent<Health>() : nullptr;
                if (health != nullptr && health->heals != std::vector<int32_t>{7}) return false;
            }
        }
        return true;
    }));

    // The first hero moves every 0.52 s, just after its copies' hold-off ends and their own once-a-second
    // sends may go: what they send is never taken back by the owner.
    for (int move = 1; move <= 20; ++move) {
        Place(sides[0], {0, 10.0f + move, 0});
        for (int frame = 0; frame < 26; ++frame) Step();
    }
    EXPECT_EQ(reverted, 0) << "an owner's pose was taken back";
    ASSERT_TRUE(Until([&] { return CopiesAt(sides[0], sides[0].HeroId(), sides[0].placed); }));

    // The owner's destroy reaches every copy.
    ASSERT_TRUE(CopiesAt(sides[1], spareId, {0, 5, 0}));
    engine->Destroy(spare);
    ASSERT_TRUE(Until([&] {
        for (Side* side : Present()) {
            if (side != &sides[1] && side->Mapped(spareId) != nullptr) return false;
        }
        return true;
    }));

    // The third TCP client leaves (it sends nothing for its objects); its copies go everywhere.
    Side& leaver = sides[2];
    const int32_t leftUid = leaver.Uid();
    const int32_t leftHero = leaver.HeroId();
    std::vector<platform::Handle<NetworkObject>> oldCopies;
    for (Side* side : Present()) {
        if (side != &leaver) oldCopies.emplace_back(side->Mapped(leftHero));
    }
    leaver.client->Close(false, 0);
    engine->Destroy(*leaver.root);
    leaver.root = nullptr;
    leaver.hero = nullptr;
    leaver.manager = nullptr;
    ASSERT_TRUE(Until([&] {
        for (const auto& copy : oldCopies) {
            if (copy.Alive()) return false;
        }
        return true;
    }));

    // The next TCP client takes that user id; its object, of another template, has the departed hero's
    // identity and shows as what it is.
    ASSERT_TRUE(JoinTcp(newcomer));
    ASSERT_EQ(newcomer.Uid(), leftUid);
    newcomer.hero = &Own(newcomer, *other, {});
    Place(newcomer, {9, 9, 9});
    Step();
    ASSERT_EQ(newcomer.HeroId(), leftHero);
    ASSERT_TRUE(Until([&] { return CopiesAt(newcomer, leftHero, {9, 9, 9}); }));
    for (Side* side : Present()) {
        if (side == &newcomer) continue;
        EXPECT_EQ(side->Mapped(leftHero)->registerObjectIndex, 1);
    }
    // The newcomer holds copies of the present heroes only.
    for (const auto& entry : newcomer.manager->identitys) {
        NetworkObject* object = entry.Value.Get();
        if (object == nullptr || object->IsLocal()) continue;
        EXPECT_TRUE(entry.Key == sides[0].HeroId() || entry.Key == sides[1].HeroId() ||
                    entry.Key == sides[3].HeroId())
            << entry.Key;
    }
    EXPECT_EQ(reverted, 0) << "an owner's pose was taken back";
}

}  // namespace
}  // namespace Net::Component
