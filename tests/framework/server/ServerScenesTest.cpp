// The server's scene registry: creating, switching, leaving and removing scenes, a main scene that is
// missing refused before anything changes, the scene and notice relays reaching exactly their clients,
// and the scene tick's pace and FPS on the moved clock.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerBase.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using Strings = std::vector<std::string>;

// A server of recording players and scenes, never started: the registry works without threads. Its
// scene updates go to a worker pool of its own and are counted.
class SceneServer : public ServerBase<RecordingPlayer, RecordingScene> {
public:
    SceneServer() {
        MaxThread = 1;
        SetWorkerPool(&pool);
    }
    ~SceneServer() override { StopThreads(); }

    void UpdateScene(NetSceneBase& scene) override {
        {
            std::lock_guard lock(mutex);
            ++updates[scene.Name];
        }
        if (scene.Name == failing) throw std::runtime_error("broken scene");
        ServerBase::UpdateScene(scene);
    }
    int Updates(const std::string& name) {
        std::lock_guard lock(mutex);
        return updates[name];
    }

    std::shared_ptr<RecordingScene> Scene(const std::string& name) {
        auto scene = std::make_shared<RecordingScene>(log, name);
        return CreateScene(scene) ? scene : nullptr;
    }
    std::shared_ptr<RecordingPlayer> Player(const std::string& tag, bool login = true) {
        auto player = std::make_shared<RecordingPlayer>(log, tag);
        player->RemotePoint = EndPoint(asio::ip::make_address("127.0.0.1"), ++port);
        player->Login = login;
        AllClients.TryAdd(player->RemotePoint, player);
        return player;
    }

    std::shared_ptr<HookLog> log = std::make_shared<HookLog>();
    platform::ThreadPool pool{"SceneWorkers", 2};
    std::mutex mutex;
    std::map<std::string, int> updates;
    std::string failing;
    uint16_t port = 5000;
};

class ServerScenesTest : public ::testing::Test {
protected:
    void SetUp() override { server.AddDefaultScene(); }
    std::shared_ptr<RecordingScene> Main() { return server.GetScene("MainScene"); }

    SceneServer server;
};

TEST_F(ServerScenesTest, CreatingRegistersUnderAFreeNameOnly) {
    LogCapture log;
    auto first = server.CreateScene("A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(server.CreateScene("A"), nullptr);
    EXPECT_EQ(server.Scenes["A"], first);
    EXPECT_TRUE(first->onSerializeOpt && first->onSerializeRpc);

    EXPECT_EQ(server.CreateScene(std::make_shared<RecordingScene>()), nullptr);
    EXPECT_EQ(log.Count("创建的场景必须给名称,场景名称必须是唯一的!"), 1);
    // The forms with a player refuse an empty name silently.
    EXPECT_EQ(server.CreateScene(server.Player("p"), std::string()), nullptr);
    EXPECT_EQ(log.Count("创建的场景必须给名称"), 1);
}

TEST_F(ServerScenesTest, CreatingWithAPlayerMovesItUnlessTheNameIsTaken) {
    auto a = server.Scene("A");
    auto p = server.Player("p");
    a->AddPlayer(p);

    ServerCore::ScenePtr old;
    auto b = std::make_shared<RecordingScene>(server.log, "B");
    EXPECT_EQ(server.CreateScene(p, b, old), b);
    EXPECT_EQ(old, a);
    EXPECT_EQ(p->SceneName(), "B");
    EXPECT_EQ(a->Count(), 0);

    // B is taken: nothing changes, and the player's scene is still reported.
    auto other = std::make_shared<RecordingScene>(server.log, "B");
    EXPECT_EQ(server.CreateScene(p, other, old), nullptr);
    EXPECT_EQ(old, b);
    EXPECT_EQ(server.Scenes["B"], b);
    EXPECT_EQ(p->SceneName(), "B");
}

TEST_F(ServerScenesTest, SwitchingByNameAndByScene) {
    auto a = server.Scene("A");
    auto p = server.Player("p");
    a->AddPlayer(p);
    server.log->events.clear();

    // Its own scene by name: given back, nothing left or entered.
    EXPECT_EQ(server.SwitchScene(p, "A"), a);
    EXPECT_TRUE(server.log->events.empty());
    // The scene object itself: left and entered again.
    EXPECT_EQ(server.SwitchScene(p, ServerCore::ScenePtr(a)), a);
    EXPECT_EQ(server.log->events,
              (Strings{"A.OnBeginExit(p)", "A.OnExit(p)", "p.exit", "A.OnEnter(p)", "p.enter"}));
    // A name no scene carries: none, the player stays.
    EXPECT_EQ(server.SwitchScene(p, "nowhere"), nullptr);
    EXPECT_EQ(server.JoinScene(p, "MainScene"), Main());
    EXPECT_EQ(p->SceneName(), "MainScene");
    EXPECT_EQ(a->Count(), 0);
}

TEST_F(ServerScenesTest, LeavingAndRemoving) {
    auto p = server.Player("p");
    int calls = 0;
    server.ExitScene(p, false, [&](const ServerCore::ScenePtr&) { ++calls; });
    EXPECT_EQ(calls, 0);

    auto a = server.Scene("A");
    std::vector<std::shared_ptr<RecordingPlayer>> players;
    for (const char* tag : {"p1", "p2", "p3", "p4", "p5"}) {
        players.push_back(server.Player(tag));
        a->AddPlayer(players.back());
    }
    ServerCore::ScenePtr removed;
    EXPECT_TRUE(server.RemoveScene("A", true, [&](const ServerCore::ScenePtr& scene) { removed = scene; }));
    EXPECT_EQ(removed, a);
    EXPECT_FALSE(server.IsHasScene("A"));
    EXPECT_EQ(Main()->Count(), 5);
    for (const auto& player : players) EXPECT_EQ(player->SceneName(), "MainScene") << player->tag;
    EXPECT_FALSE(server.RemoveScene("A", false));

    // Out of the main scene and back into it.
    EXPECT_TRUE(server.RemoveScenePlayer(players[0], true));
    EXPECT_EQ(players[0]->SceneName(), "MainScene");
    EXPECT_TRUE(server.RemoveScenePlayer(players[0], false));
    EXPECT_EQ(players[0]->Scene(), nullptr);
    EXPECT_FALSE(server.RemoveScenePlayer(players[0], false));
}

TEST_F(ServerScenesTest, AMissingMainSceneIsRefusedBeforeAnythingChanges) {
    LogCapture log;
    auto a = server.Scene("A");
    auto p = server.Player("p");
    a->AddPlayer(p);

    // The main scene itself cannot take its own players in.
    EXPECT_FALSE(server.RemoveScene("MainScene", true));
    EXPECT_TRUE(server.IsHasScene("MainScene"));

    ASSERT_TRUE(server.RemoveScene("MainScene", false));
    int calls = 0;
    const auto count = [&](const ServerCore::ScenePtr&) { ++calls; };
    EXPECT_FALSE(server.RemoveScene("A", true, count));
    EXPECT_FALSE(server.RemoveScenePlayer(p, true, count));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(server.IsHasScene("A"));
    EXPECT_EQ(p->SceneName(), "A");
    EXPECT_EQ(log.Count("没有主场景[MainScene]"), 3);
}

// Received bytes of a relay command: a call record's body, kept as it came.
Share::RPCModel Received(uint8_t cmd) {
    auto bytes = System::NewByteArray({9, 8, 7, 6});
    Share::RPCModel model(cmd, true, bytes, 1, 2);
    model.methodHash = 77;
    return model;
}

size_t Queued(const std::shared_ptr<RecordingPlayer>& player, bool reliable) {
    return (reliable ? player->tcpRPCModels : player->udpRPCModels).Count();
}

TEST_F(ServerScenesTest, TheSceneAndNoticeRelaysReachExactlyTheirClients) {
    auto a = server.Scene("A");
    auto p = server.Player("p");
    auto q = server.Player("q");
    auto r = server.Player("r");
    auto alone = server.Player("alone");
    auto outsider = server.Player("outsider", false);
    for (const auto& player : {p, q, r}) a->AddPlayer(player);

    server.OnSceneRelay(p, Received(NetCmd::SceneRT), true);
    for (const auto& player : {p, q, r}) EXPECT_EQ(Queued(player, true), 1u) << player->tag;
    EXPECT_EQ(Queued(alone, true) + Queued(outsider, true), 0u);

    server.OnSceneRelay(alone, Received(NetCmd::Scene), false);
    EXPECT_EQ(Queued(alone, false), 1u);
    for (const auto& player : {p, q, r, outsider}) EXPECT_EQ(Queued(player, false), 0u) << player->tag;

    Share::RPCModel message;
    ASSERT_TRUE(alone->udpRPCModels.TryDequeue(message));
    EXPECT_EQ(message.cmd, NetCmd::Scene);
    EXPECT_TRUE(message.kernel);
    EXPECT_FALSE(message.serialize);
    EXPECT_EQ(message.methodHash, 77);
    EXPECT_EQ(*message.buffer, (std::vector<uint8_t>{8, 7}));

    server.OnNoticeRelay(outsider, Received(NetCmd::Notice), false);
    for (const auto& player : {p, q, r, alone}) EXPECT_EQ(Queued(player, false), 1u) << player->tag;
    EXPECT_EQ(Queued(outsider, false), 0u);
}

TEST_F(ServerScenesTest, TheSceneTickStepsThirtyOrThirtyOneTimesASecondAndReportsFPS) {
    platform::ScopedManualClock clock(0);
    LogCapture log;
    ServerCore::SceneTickState state;
    state.nextSecond = 1000;
    auto a = server.Scene("A");
    server.failing = "broken";
    std::vector<int> stepsPerSecond(3, 0);
    std::vector<int> fps;
    int sinceRoll = 0;
    int beforeLate = 0;
    for (uint32_t t = 0; t < 3000; ++t) {
        clock->SetMilliseconds(t);
        if (t == 500) {
            beforeLate = server.Updates("A");
            server.Scene("late");
        }
        if (t == 1500) server.Scene("broken");
        const int before = server.Updates("A");
        const bool stepped = server.SceneTickTurn(state, t);
        EXPECT_EQ(stepped, server.Updates("A") == before + 1);
        if (stepped) {
            ++stepsPerSecond[t / 1000];
            ++sinceRoll;
        }
        if (t == 999) {
            EXPECT_EQ(a->FPS(), 0);
        }
        if (t % 1000 == 0 && t > 0) {
            fps.push_back(a->FPS());
            EXPECT_EQ(a->FPS(), sinceRoll);
            sinceRoll = 0;
        }
    }
    EXPECT_EQ(stepsPerSecond, (std::vector<int>{30, 31, 31}));
    EXPECT_EQ(fps.size(), 2u);
    // A scene registered meanwhile takes part from the next step.
    EXPECT_EQ(beforeLate, 16);
    EXPECT_EQ(server.Updates("late"), server.Updates("A") - beforeLate);
    // A failing scene is logged at every step and the tick goes on.
    EXPECT_GT(log.Count("场景更新异常:"), 10);
}

}  // namespace
}  // namespace Net::Server::Testing
