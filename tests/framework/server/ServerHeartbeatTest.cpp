// The heartbeat check (probes and removal by the count of silent checks), client removal and its
// registries, and the once-a-second traffic job.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using PlayerPtr = ServerCore::PlayerPtr;

class ServerHeartbeatTest : public ::testing::Test {
protected:
    // The checks (counted from 1) at which a silent client is probed, and the one that removes it.
    struct Outcome {
        std::vector<int> probes;
        int removedAt = 0;
    };
    Outcome Silent(uint8_t heartLimit, int checks, bool answers = false) {
        server.SetHeartLimit(heartLimit);
        const PlayerPtr client = server.Arrive(port++);
        server.SendAndTake(client);
        Outcome outcome;
        for (int check = 1; check <= checks && outcome.removedAt == 0; ++check) {
            server.CheckHeart(client, static_cast<uint64_t>(check) * 2000);
            if (!server.AllClients.ContainsKey(client->RemotePoint)) outcome.removedAt = check;
            for (const WireRecord& record : server.SendAndTake(client)) {
                if (record == WireRecord{'J', NetCmd::SendHeartbeat, {}}) {
                    outcome.probes.push_back(check);
                    if (answers) client->heart = 0;  // its RevdHeartbeat arrived
                }
            }
        }
        return outcome;
    }

    TestTransportServer<> server;
    LogCapture log;
    uint16_t port = 7000;
};

TEST_F(ServerHeartbeatTest, ASilentClientIsProbedAtChecksSixToNineAndRemovedAtTheTenth) {
    const Outcome outcome = Silent(5, 20);
    EXPECT_EQ(outcome.probes, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(outcome.removedAt, 10);
}

TEST_F(ServerHeartbeatTest, HeartLimitOneRemovesAtTheSecondCheckWithoutAProbe) {
    const Outcome outcome = Silent(1, 5);
    EXPECT_TRUE(outcome.probes.empty());
    EXPECT_EQ(outcome.removedAt, 2);
}

TEST_F(ServerHeartbeatTest, AClientThatAnswersEveryProbeStays) {
    const Outcome outcome = Silent(5, 60, true);
    EXPECT_EQ(outcome.removedAt, 0);
    EXPECT_EQ(outcome.probes.size(), 10u);  // one probe after every six silent checks
}

TEST_F(ServerHeartbeatTest, ALargeHeartLimitStillRemovesOnceTheCountReachesItsTop) {
    // The 8-bit count never reaches 2 x 200: it stops at 255, which removes.
    const Outcome outcome = Silent(200, 300);
    EXPECT_EQ(outcome.probes.front(), 201);
    EXPECT_EQ(outcome.probes.back(), 254);
    EXPECT_EQ(outcome.removedAt, 255);
}

TEST_F(ServerHeartbeatTest, RemovalClearsTheRegistriesOnceAndRecyclesTheUserId) {
    int removed = 0;
    server.OnRemoveClientHandle.Add([&](const PlayerPtr&) { ++removed; });
    const PlayerPtr client = server.Arrive(7000);
    client->SetPlayerID("hero");
    client->Login = true;
    server.Players.TryAdd("hero", client);
    auto scene = std::make_shared<DefaultScene>();
    scene->Name = "Town";
    server.CreateScene(scene);
    scene->AddPlayer(client);

    server.RemoveClient(client);
    server.RemovePlayer(client);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(server.AllClients.Count(), 0u);
    EXPECT_EQ(server.UIDClients.Count(), 0u);
    EXPECT_EQ(server.Players.Count(), 0u);
    EXPECT_EQ(scene->Count(), 0);
    EXPECT_TRUE(client->isDispose.load());
    EXPECT_EQ(server.UserIDStack.Count(), 1u);
    EXPECT_EQ(server.Arrive(7001)->UserID.load(), 10000);
}

TEST_F(ServerHeartbeatTest, RemovalLeavesAnotherClientsEntriesAndDoesNotRecycleUserIdZero) {
    const PlayerPtr older = server.Arrive(7000);
    const PlayerPtr newer = server.Arrive(7001);
    older->SetPlayerID("hero");
    newer->SetPlayerID("hero");
    server.Players.TryAdd("hero", newer);  // the later login holds the id
    server.RemoveClient(older);
    EXPECT_EQ(server.Players["hero"], newer);

    auto stray = std::make_shared<NetPlayer>(Local(7002));
    server.AllClients.TryAdd(stray->RemotePoint, stray);
    server.RemoveClient(stray);
    EXPECT_EQ(server.UserIDStack.Count(), 1u);  // 10000 only
}

// The receive thread checks its clients every HeartInterval of the injectable clock.
TEST(ServerHeartbeatLoopTest, TheReceiveThreadProbesAndRemovesASilentClientAsTheClockMoves) {
    platform::ScopedManualClock clock(0);
    TestTransportServer<> server(1);
    server.Start(0);
    // The receive thread takes its first heartbeat time when its loop begins: let it begin first.
    for (int turn = 0; turn < 30000 && server.traffic.revdLoopNum.load() == 0; ++turn)
        ServerThread::IdleWait({}, 1);
    const PlayerPtr client = server.Arrive(7000);
    server.SendAndTake(client);
    std::vector<int> probes;
    int removedAt = 0;
    // Bounded waits: the receive thread takes its next pass within a few milliseconds of real time.
    const auto waitWhile = [](auto&& busy) {
        for (int turn = 0; turn < 30000 && busy(); ++turn) ServerThread::IdleWait({}, 1);
    };
    for (int check = 1; check <= 10; ++check) {
        const uint8_t before = client->heart.load();
        clock->Advance(2000);
        waitWhile([&] { return client->heart.load() == before && !client->isDispose.load(); });
        // Past the limit a probe or the removal follows the count.
        waitWhile(
            [&] { return check > 5 && client->udpRPCModels.Count() == 0 && !client->isDispose.load(); });
        if (client->isDispose.load()) {
            removedAt = check;
            break;
        }
        ASSERT_EQ(client->heart.load(), check);
        for (const WireRecord& record : server.SendAndTake(client))
            if (record.cmd == NetCmd::SendHeartbeat) probes.push_back(check);
    }
    EXPECT_EQ(probes, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(removedAt, 10);
    EXPECT_FALSE(server.AllClients.ContainsKey(client->RemotePoint));
    server.Close();
}

class TrafficTest : public ServerHeartbeatTest {
protected:
    void SetUp() override {
        server.Start(0);
        // No receive loop counts its passes meanwhile.
        const auto receive = server.ThreadNamed("ProcessReceive0");
        receive->Interrupt();
        receive->Join();
        server.traffic.revdLoopNum.store(0);
    }
    void TearDown() override { server.Close(); }
    // One datagram of 8 bytes to `client`: the head, then a record of three raw bytes.
    void SendPacket(const PlayerPtr& client) {
        server.Send(client, NetCmd::OtherCmd, System::NewByteArray({1, 2, 3}));
        server.SendDirect(client);
    }
};

TEST_F(TrafficTest, TheJobReportsAndResetsTheCountersOfEachSecond) {
    std::vector<Share::Dataflow> reports;
    server.OnNetworkDataTraffic.Add([&](const Share::Dataflow& flow) { reports.push_back(flow); });
    const PlayerPtr client = server.Arrive(7000);
    server.SendAndTake(client);  // the identify reply: 14 bytes
    SendPacket(client);          // 8 bytes
    server.traffic.receiveAmount += 2;
    server.traffic.receiveCount += 40;
    server.traffic.resolveAmount += 3;
    server.traffic.revdLoopNum += 5;

    server.timer.UpdateEvent(999);
    EXPECT_TRUE(reports.empty());
    server.timer.UpdateEvent(1);
    ASSERT_EQ(reports.size(), 1u);
    const Share::Dataflow& first = reports[0];
    EXPECT_EQ(first.sendNumber, 2);
    EXPECT_EQ(first.sendCount, 22);
    EXPECT_EQ(first.receiveNumber, 2);
    EXPECT_EQ(first.receiveCount, 40);
    EXPECT_EQ(first.resolveNumber, 3);
    EXPECT_EQ(first.revdLoopNum, 5);
    EXPECT_EQ(first.outflowTotal, 22);
    EXPECT_EQ(first.inflowTotal, 40);

    SendPacket(client);
    server.timer.UpdateEvent(1000);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].sendNumber, 1);
    EXPECT_EQ(reports[1].sendCount, 8);
    EXPECT_EQ(reports[1].receiveNumber, 0);
    EXPECT_EQ(reports[1].outflowTotal, 30);
    EXPECT_EQ(reports[1].inflowTotal, 40);
}

TEST_F(TrafficTest, WithoutAHandlerOrWithAFailingOneTheTotalsStillGrow) {
    const PlayerPtr client = server.Arrive(7000);
    server.SendAndTake(client);
    server.timer.UpdateEvent(1000);
    EXPECT_EQ(server.traffic.outflowTotal.load(), 14);
    EXPECT_EQ(server.traffic.sendCount.load(), 0);

    server.OnNetworkDataTraffic.Add(
        [](const Share::Dataflow&) { throw platform::InvalidOperationException("full"); });
    SendPacket(client);
    server.timer.UpdateEvent(1000);
    EXPECT_EQ(log.Count("流量统计异常:"), 1);
    EXPECT_EQ(server.traffic.outflowTotal.load(), 22);
    EXPECT_EQ(server.traffic.sendAmount.load(), 0);
    server.timer.UpdateEvent(1000);  // the job stays on the list
    EXPECT_EQ(log.Count("流量统计异常:"), 2);
}

}  // namespace
}  // namespace Net::Server::Testing
