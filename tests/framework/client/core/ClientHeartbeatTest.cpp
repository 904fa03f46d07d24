// The heartbeat job, reconnection and close of the datagram client, on the loopback link with a timer
// list the test steps itself and the manual clock.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;

class ClientHeartbeatTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Event::NDebug::LogHandle.Add(infos.Handler());
        const std::pair<CallbackList<>*, const char*> named[] = {
            {&client->OnConnectLostHandle, "lost"},           {&client->OnTryToConnectHandle, "try"},
            {&client->TryToConnectFailedHandle, "tryFailed"}, {&client->OnReconnectHandle, "reconnected"},
            {&client->OnConnectFailedHandle, "failed"},       {&client->OnCloseConnectHandle, "closed"}};
        for (const auto& [ev, name] : named)
            ev->Add([this, name = std::string(name)] { events.push_back(name); });
    }
    void TearDown() override {
        ClientTest::TearDown();
        Event::NDebug::LogHandle.Clear();
    }

    // One heartbeat period of the event thread.
    void Step(uint32_t ms) { timer.UpdateEvent(ms); }
    // Commands of every record the peer has received so far.
    std::vector<uint8_t> ReceivedCommands() {
        std::vector<uint8_t> cmds;
        while (peer.PendingFromClient() > 0) {
            for (const auto& r : peer.NextRecords()) cmds.push_back(r.cmd);
        }
        return cmds;
    }
    uint64_t HeartPeriod() {
        auto ev = timer.GetEvent(client->heartHandlerID.load());
        return ev ? ev->timeMax.load() : 0;
    }
    // Lets the silent link run into the heartbeat's loss (10 periods with the defaults), then waits for
    // the receive thread to see it.
    void RunIntoLoss() {
        for (int period = 1; period <= 10; ++period) Step(1000);
        ASSERT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
        ASSERT_TRUE(WaitUntil([&] { return !client->HasThread("ReceiveHandle"); }));
        ReceivedCommands();
    }

    LogLines infos;
    std::vector<std::string> events;
};

TEST_F(ClientHeartbeatTest, ASilentLinkDrawsHeartbeatsAtPeriodsSixToNineAndIsLostAtTen) {
    ASSERT_TRUE(ConnectAndIdentify(21));
    client->NetworkTick();
    std::vector<int> heartbeatPeriods;
    for (int period = 1; period <= 10; ++period) {
        if (period == 10) {
            // Waiting models are dropped with the loss, before the send job of this period runs.
            client->TestRPCQueue(RPCModel(NetCmd::OtherCmd, System::NewByteArray({1})));
            client->rtRPCModels.Enqueue(RPCModel(NetCmd::OtherCmd, System::NewByteArray({2})));
        }
        Step(1000);
        for (uint8_t cmd : ReceivedCommands()) {
            EXPECT_EQ(cmd, NetCmd::SendHeartbeat) << "period " << period;
            heartbeatPeriods.push_back(period);
        }
        if (period < 10) {
            ASSERT_TRUE(client->Connected.load()) << "period " << period;
        }
    }
    EXPECT_EQ(heartbeatPeriods, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
    EXPECT_FALSE(client->Connected.load());
    EXPECT_EQ(client->rPCModels.Count() + client->rtRPCModels.Count(), 0);
    EXPECT_EQ(errors.Count("连接中断！"), 1);
    EXPECT_TRUE(events.empty());  // the loss reaches the game at the next tick
    client->NetworkTick();
    EXPECT_EQ(events, std::vector<std::string>{"lost"});
}

TEST_F(ClientHeartbeatTest, EveryPacketSetsTheSilentPeriodsBackToZero) {
    ASSERT_TRUE(ConnectAndIdentify(22));
    for (int period = 1; period <= 5; ++period) Step(1000);
    EXPECT_EQ(client->heart.load(), 5);
    const int32_t parsed = client->revdLoopNum.load();
    peer.SendRecord('J', NetCmd::RevdHeartbeat, {});
    ASSERT_TRUE(WaitUntil([&] { return client->revdLoopNum.load() > parsed; }));
    EXPECT_EQ(client->heart.load(), 0);
    for (int period = 1; period <= 5; ++period) Step(1000);
    EXPECT_TRUE(ReceivedCommands().empty());
    Step(1000);
    EXPECT_EQ(ReceivedCommands(), std::vector<uint8_t>{NetCmd::SendHeartbeat});
}

TEST_F(ClientHeartbeatTest, ReconnectsWithTheSameUserIdAndThenClosesWithoutANotice) {
    ASSERT_TRUE(ConnectAndIdentify(31));
    RunIntoLoss();

    // The next run starts the first attempt and switches to the reconnection period.
    Step(1000);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::TryToConnect);
    EXPECT_EQ(client->CurrReconnect.load(), 1);
    EXPECT_EQ(client->UID.load(), 0);
    EXPECT_EQ(client->PreUserId.load(), 31);
    EXPECT_EQ(HeartPeriod(), 2000u);
    EXPECT_EQ(infos.Count("尝试重连:1..."), 1);
    auto request = peer.NextRecords();
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].cmd, NetCmd::Identify);
    EXPECT_EQ(request[0].payload, (std::vector<uint8_t>{1, 31}));

    // While the attempt runs, later runs do nothing.
    client->TestRPCQueue(RPCModel(NetCmd::OtherCmd, System::NewByteArray({9})));
    Step(2000);
    EXPECT_EQ(client->CurrReconnect.load(), 1);
    EXPECT_EQ(link->connects.load(), 2);

    peer.SendIdentifyReply(31, "again");
    ASSERT_TRUE(infos.WaitFor("重连成功..."));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Reconnect);
    EXPECT_TRUE(client->Connected.load());
    EXPECT_EQ(client->CurrReconnect.load(), 0);
    EXPECT_EQ(client->heart.load(), 0);
    EXPECT_EQ(client->rPCModels.Count(), 0);  // what waited through the outage is dropped
    EXPECT_EQ(HeartPeriod(), 1000u);
    client->NetworkTick();
    EXPECT_EQ(events, (std::vector<std::string>{"lost", "try", "reconnected"}));

    client->Close(false, 0);
    EXPECT_TRUE(ReceivedCommands().empty());  // no disconnect notice after a reconnection
    client->NetworkTick();
    EXPECT_EQ(events.back(), "closed");
}

TEST_F(ClientHeartbeatTest, UsedUpAttemptsFailTheConnectionAndCloseTheClient) {
    client->ReconnectCount = 2;
    ASSERT_TRUE(ConnectAndIdentify(41));
    RunIntoLoss();
    // From now on no link can be made: every attempt fails at once.
    client->TransportFactory = [] { return std::shared_ptr<IClientTransport>(); };

    Step(1000);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::TryToConnectFailed);
    EXPECT_EQ(client->CurrReconnect.load(), 1);
    Step(2000);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_FALSE(client->IsOpenClient());
    EXPECT_EQ(client->CurrReconnect.load(), 0);
    EXPECT_EQ(errors.Count("连接失败!请检查网络是否异常"), 1);
    EXPECT_EQ(errors.Count("(无重连次数)"), 0);
    EXPECT_EQ(infos.Count("客户端关闭成功!"), 1);
    client->NetworkTick();
    EXPECT_EQ(events, (std::vector<std::string>{"lost", "try", "tryFailed", "try", "failed", "closed"}));

    // Closed for good: the heartbeat job is gone and nothing more is tried.
    for (int i = 0; i < 20; ++i) Step(2000);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_EQ(infos.Count("尝试重连:"), 2);
}

TEST_F(ClientHeartbeatTest, WithoutAttemptsALinkLostByTheReceivePathClosesAtTheFirstStep) {
    client->ReconnectCount = 0;
    ASSERT_TRUE(ConnectAndIdentify(51));
    client->NetworkTick();
    events.clear();
    peer.CloseLink();  // the next receive reads 0 bytes
    // The loss event is queued last, after the state and the heartbeat period have changed.
    ASSERT_TRUE(WaitUntil([&] { return client->WorkerQueue.Count() == 1; }));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
    // The heartbeat job now runs at the reconnection period, counted from the loss.
    EXPECT_EQ(HeartPeriod(), 2000u);
    EXPECT_EQ(timer.GetEvent(client->heartHandlerID.load())->time.load(), timer.time.load() + 2000);

    for (int run = 1; run <= 5; ++run) Step(2000);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
    Step(2000);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_EQ(errors.Count("连接失败!请检查网络是否异常(无重连次数)"), 1);
    EXPECT_EQ(infos.Count("尝试重连:"), 0);
    client->NetworkTick();
    EXPECT_EQ(events, (std::vector<std::string>{"lost", "failed", "closed"}));
}

TEST_F(ClientHeartbeatTest, CloseOfANeverConnectedClientStillRaisesItsEvent) {
    client->Close(false, 0);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_EQ(infos.Count("客户端关闭成功!"), 1);
    EXPECT_EQ(peer.PacketsSent(), 0);
    client->NetworkTick();
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(ClientHeartbeatTest, SetHeartTimeChangesLimitAndPeriodOfTheRunningJob) {
    ASSERT_TRUE(ConnectAndIdentify(61));
    client->SetHeartTime(2, 600000);
    EXPECT_EQ(client->HeartLimit(), 2);
    EXPECT_EQ(client->HeartInterval(), 600000);
    EXPECT_EQ(HeartPeriod(), 600000u);
    Step(599999);
    EXPECT_EQ(client->heart.load(), 0);
    Step(1);
    Step(600000);
    EXPECT_TRUE(ReceivedCommands().empty());
    Step(600000);
    EXPECT_EQ(ReceivedCommands(), std::vector<uint8_t>{NetCmd::SendHeartbeat});
}

}  // namespace
}  // namespace Net::Client::Testing
