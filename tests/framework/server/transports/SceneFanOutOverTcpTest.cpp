// Scene fan-out over TCP on 127.0.0.1: three scenes of three of the project's TcpClients, every player
// sending two operations; one scene tick, run by hand, gives every player of a scene the operations of
// its scene (its own among them, each sender's in order) and nothing of the other scenes. A player that
// switches scenes gets the next tick's batch of its new scene only.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/transports/TcpServer.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/transports/TcpSocketPair.h"

namespace Net::Server::Testing {
namespace {

constexpr int kScenes = 3;
constexpr int kPlayersPerScene = 3;
constexpr int kOpsPerPlayer = 2;
constexpr uint8_t kOpCmd = 100;

// The scene tick does not run on its own: the test steps every scene by hand.
class HandTickedServer final : public TcpServer<> {
public:
    HandTickedServer() {
        MaxThread = 2;
        SetTimer(&timer);
    }
    ~HandTickedServer() override { Close(); }
    void SceneUpdateHandle(std::stop_token) override {}
    void Step() { UpdateScenes(); }
    Event::TimerEvent timer;
};

// One player: the client, the server's record of it, and the operation identities it received.
struct Seat {
    std::unique_ptr<Client::TcpClient> client;
    ServerCore::PlayerPtr record;
    std::mutex mutex;
    std::vector<int32_t> received;
    std::vector<uint32_t> frames;
    std::vector<int32_t> Received() {
        std::lock_guard lock(mutex);
        return received;
    }
};

class SceneFanOutOverTcpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Share::RegisterShareTypes();
        server.Start(0);
        ASSERT_NE(server.LocalPort(), 0);
        for (int s = 0; s < kScenes; ++s) ASSERT_NE(server.CreateScene(SceneName(s)), nullptr);
        for (int g = 0; g < kScenes * kPlayersPerScene; ++g) {
            seats.push_back(std::make_unique<Seat>());
            ASSERT_TRUE(SeatPlayer(*seats.back(), SceneName(g / kPlayersPerScene)));
        }
    }
    void TearDown() override {
        for (auto& seat : seats) seat->client->Close(false, 0);
        seats.clear();
        server.Close();
    }
    static std::string SceneName(int s) { return "arena-" + std::to_string(s); }

    // Connects, logs in (the first ordinary request) and moves the player into `scene`.
    bool SeatPlayer(Seat& seat, const std::string& scene) {
        seat.client = std::make_unique<Client::TcpClient>(true);
        seat.client->SetTimer(&clientTimer);
        seat.client->OnOperationSync.Add([&seat](const Share::OperationList& list) {
            std::lock_guard lock(seat.mutex);
            seat.frames.push_back(list.frame);
            for (const auto& op : list.operations)
                if (op.cmd == kOpCmd) seat.received.push_back(op.identity);
        });
        auto done = seat.client->Connect("127.0.0.1", server.LocalPort());
        if (!Until([&] { return done.IsCompleted(); }) || !done.Result()) return false;
        if (!Eventually([&] { return server.UIDClients.TryGetValue(seat.client->UID.load(), seat.record); }))
            return false;
        seat.client->Send(Share::NetCmd::OtherCmd, System::NewByteArray({0}));
        if (!Until([&] { return seat.record->Login.load() && seat.record->Scene() != nullptr; }))
            return false;
        return server.JoinScene(seat.record, scene) != nullptr;
    }
    // Every player of seat index g sends operations g * 10 + 0 .. g * 10 + kOpsPerPlayer - 1.
    void SendOperations() {
        for (size_t g = 0; g < seats.size(); ++g)
            for (int j = 0; j < kOpsPerPlayer; ++j)
                seats[g]->client->AddOperation(Share::Operation(kOpCmd, static_cast<int32_t>(g * 10 + j)));
    }
    // The operations each scene holds once every player's batch has arrived.
    bool ScenesHold(const std::map<std::string, int32_t>& pending) {
        return Until([&] {
            for (const auto& [name, count] : pending)
                if (server.GetScene(name)->OperationCount() != count) return false;
            return true;
        });
    }
    template <class Pred>
    bool Until(Pred pred) {
        return Eventually([&] {
            for (auto& seat : seats)
                if (seat->client) seat->client->NetworkTick();
            engine->RunFrame(0.02f);
            clientTimer.UpdateEvent(1);
            return pred();
        });
    }
    // What the players of `scene` (seat indices) sent, in seat order.
    static std::vector<int32_t> SentBy(const std::vector<size_t>& members) {
        std::vector<int32_t> ids;
        for (const size_t g : members)
            for (int j = 0; j < kOpsPerPlayer; ++j) ids.push_back(static_cast<int32_t>(g * 10 + j));
        return ids;
    }
    // The identities each sender sent, in the order `received` holds them.
    static std::map<int32_t, std::vector<int32_t>> BySender(const std::vector<int32_t>& received) {
        std::map<int32_t, std::vector<int32_t>> by;
        for (const int32_t id : received) by[id / 10].push_back(id);
        return by;
    }

    platform::ScopedManualClock clock{1'000'000};
    platform::TestEngine engine;
    LogCapture log;
    Event::TimerEvent clientTimer;
    HandTickedServer server;
    std::vector<std::unique_ptr<Seat>> seats;
};

TEST_F(SceneFanOutOverTcpTest, OneTickGivesEveryPlayerItsOwnScenesOperationsOnly) {
    SendOperations();
    std::map<std::string, int32_t> pending;
    for (int s = 0; s < kScenes; ++s) pending[SceneName(s)] = kPlayersPerScene * kOpsPerPlayer;
    ASSERT_TRUE(ScenesHold(pending));

    server.Step();
    const size_t perScene = static_cast<size_t>(kPlayersPerScene * kOpsPerPlayer);
    ASSERT_TRUE(Until([&] {
        for (auto& seat : seats)
            if (seat->Received().size() < perScene) return false;
        return true;
    }));
    for (size_t g = 0; g < seats.size(); ++g) {
        SCOPED_TRACE("player " + std::to_string(g));
        const size_t first = g / kPlayersPerScene * kPlayersPerScene;
        std::vector<size_t> members;
        for (size_t m = first; m < first + kPlayersPerScene; ++m) members.push_back(m);
        std::vector<int32_t> got = seats[g]->Received();
        // Each sender's operations arrive in the order it sent them; the senders may interleave.
        for (const auto& [sender, ids] : BySender(got)) EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, SentBy(members));
        std::lock_guard lock(seats[g]->mutex);
        EXPECT_EQ(seats[g]->frames, std::vector<uint32_t>{1});
    }
}

TEST_F(SceneFanOutOverTcpTest, APlayerThatSwitchesScenesGetsOnlyItsNewScenesBatch) {
    // Player 0 moves from the first scene to the second: 2 players stay, 4 are there now.
    ASSERT_NE(server.SwitchScene(seats[0]->record, SceneName(1)), nullptr);
    SendOperations();
    // The scene left also holds the player-exit operation of the one who moved.
    ASSERT_TRUE(ScenesHold({{SceneName(0), 2 * kOpsPerPlayer + 1},
                            {SceneName(1), 4 * kOpsPerPlayer},
                            {SceneName(2), 3 * kOpsPerPlayer}}));
    server.Step();
    ASSERT_TRUE(Until([&] {
        return seats[0]->Received().size() == 4 * kOpsPerPlayer &&
               seats[1]->Received().size() == 2 * kOpsPerPlayer;
    }));
    std::vector<int32_t> moved = seats[0]->Received();
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, SentBy({0, 3, 4, 5}));
    std::vector<int32_t> left = seats[1]->Received();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, SentBy({1, 2}));
}

}  // namespace
}  // namespace Net::Server::Testing
