// The connect sequence and the identify handshake against the loopback peer.

#include <gtest/gtest.h>

#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

using Share::NetCmd;

class ClientConnectTest : public ClientTest {};

TEST_F(ClientConnectTest, IdentifyRequestRepeatsEverySecondUntilTheReplyThenEventsArriveAtTheNextTick) {
    std::vector<std::string> order;
    client->OnConnectedHandle.Add([&] { order.push_back("connected"); });
    const uint32_t t0 = platform::Clock::TickCount();
    auto done = client->Connect([&](bool ok) { order.push_back(ok ? "result:true" : "result:false"); });
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Connection);
    EXPECT_EQ(ClientBase::Instance(), client.get());

    for (uint32_t n = 0; n < 3; ++n) {
        if (n > 0) {
            clock->Advance(500);  // half a period: nothing is due yet
            clock->Advance(500);
        }
        auto packet = peer.NextPacket();
        ASSERT_TRUE(packet) << "request " << n;
        EXPECT_EQ(packet->tick, t0 + 1000 * n);
        auto records = peer.Records(packet->bytes);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].marker, 'J');
        EXPECT_EQ(records[0].cmd, NetCmd::Identify);
        EXPECT_EQ(records[0].payload, std::vector<uint8_t>{0});  // PreUserId 0, value-encoded
    }
    peer.SendIdentifyReply(70000, "player-7");
    ASSERT_TRUE(WaitUntil([&] { return client->WorkerQueue.Count() > 0; }));  // the outcome, queued
    EXPECT_EQ(client->UID.load(), 70000);
    EXPECT_EQ(client->PreUserId.load(), 70000);
    EXPECT_EQ(client->Identify(), "player-7");
    EXPECT_TRUE(client->Connected.load());
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Connected);
    EXPECT_TRUE(client->HasThread("ReceiveHandle"));

    EXPECT_TRUE(order.empty());  // nothing before the main thread's tick
    client->NetworkTick();
    EXPECT_EQ(order, (std::vector<std::string>{"connected", "result:true"}));
    // The task completes on the frame loop, after the event and the result.
    EXPECT_FALSE(done.IsCompleted());
    engine->RunFrame(0.02f);
    ASSERT_TRUE(done.IsCompleted());
    EXPECT_TRUE(done.Result());
}

TEST_F(ClientConnectTest, WithoutAReplyTheConnectFailsAfterEightSecondsOfClockTime) {
    std::vector<std::string> order;
    client->OnConnectFailedHandle.Add([&] { order.push_back("failed"); });
    auto done = client->Connect([&](bool ok) { order.push_back(ok ? "result:true" : "result:false"); });
    ASSERT_TRUE(peer.NextPacket());
    clock->Advance(7999);
    ASSERT_TRUE(peer.NextPacket());  // the request of 1000 ms, and so on
    EXPECT_FALSE(done.IsCompleted());
    clock->Advance(1);
    EXPECT_EQ(Finish(done), false);
    EXPECT_TRUE(errors.WaitFor("连接失败原因:"));
    EXPECT_EQ(errors.Count("uid赋值失败!"), 1);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectFailed);
    EXPECT_EQ(client->Client(), nullptr);
    client->NetworkTick();
    EXPECT_EQ(order, (std::vector<std::string>{"failed", "result:false"}));
}

TEST_F(ClientConnectTest, ASecondConnectWhileTheFirstRunsIsRefusedWithoutItsResult) {
    auto first = client->Connect();
    bool called = false;
    auto second = client->Connect([&](bool) { called = true; });
    ASSERT_TRUE(second.IsCompleted());  // at once, without an engine step
    EXPECT_FALSE(second.Result());
    ASSERT_TRUE(peer.NextPacket());
    peer.SendIdentifyReply(5, "x");
    EXPECT_EQ(Finish(first), true);
    client->NetworkTick();
    EXPECT_FALSE(called);
}

TEST_F(ClientConnectTest, AReplyNamingAnUnknownAdapterFailsTheConnectWithItsText) {
    auto done = client->Connect();
    ASSERT_TRUE(peer.NextPacket());
    std::vector<uint8_t> payload;
    TestPeer::AppendUInt32(payload, 9);
    TestPeer::AppendString(payload, "ok");
    TestPeer::AppendString(payload, "Evil.Adapter");
    payload.push_back(1);
    TestPeer::AppendUInt32(payload, 12345678);
    TestPeer::AppendUInt32(payload, 1);
    peer.SendRecord('J', NetCmd::Identify, payload);
    EXPECT_EQ(Finish(done), false);
    EXPECT_EQ(errors.Count("找不到序列化适配器:Evil.Adapter"), 1);
    EXPECT_EQ(client->UID.load(), 0);
}

TEST_F(ClientConnectTest, AReplyWithAnotherServerVersionRaisesOnUpdateVersion) {
    int32_t seen = 0;
    client->OnUpdateVersion.Add([&](int32_t v) { seen = v; });
    auto done = client->Connect();
    ASSERT_TRUE(peer.NextPacket());
    std::vector<uint8_t> payload;
    TestPeer::AppendUInt32(payload, 9);
    TestPeer::AppendString(payload, "ok");
    TestPeer::AppendString(payload, "");
    payload.push_back(0);
    TestPeer::AppendUInt32(payload, 0);
    TestPeer::AppendUInt32(payload, 3);
    peer.SendRecord('J', NetCmd::Identify, payload);
    EXPECT_EQ(Finish(done), true);
    client->NetworkTick();
    EXPECT_EQ(seen, 3);
}

// A Close during the handshake ends the attempt as a failure, and reports it before it returns: the
// attempt's own thread may notice the Close only later, when a next connect may already be under way.
TEST_F(ClientConnectTest, ACloseDuringAHandshakeReportsItsFailureBeforeItReturns) {
    int failed = 0;
    client->OnConnectFailedHandle.Add([&] { ++failed; });
    auto first = client->Connect();
    ASSERT_TRUE(peer.NextPacket());
    client->Close(false, 0);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectFailed);
    EXPECT_EQ(errors.Count("连接失败原因:客户端调用Close!"), 1);
    EXPECT_EQ(Finish(first), false);
    client->NetworkTick();
    EXPECT_EQ(failed, 1);
}

// The first attempt ends while the second connect starts (held in the transport factory until the first
// has reported): its failure must not overwrite the second one's state.
TEST_F(ClientConnectTest, AClosedAttemptEndingWhileTheNextConnectStartsLeavesItsState) {
    std::vector<std::string> order;
    client->OnConnectedHandle.Add([&] { order.push_back("connected"); });
    client->OnConnectFailedHandle.Add([&] { order.push_back("failed"); });
    std::atomic<int> made{0};
    client->TransportFactory = [&, link = link] {
        if (made.fetch_add(1) == 1) {
            EXPECT_TRUE(errors.WaitFor("服务器尚未开启或连接IP端口错误!"));
        }
        return std::make_shared<LoopbackTransport>(link);
    };
    auto first = client->Connect();
    ASSERT_TRUE(peer.NextPacket());
    client->Close(false, 0);
    auto second = client->Connect();
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Connection);
    ASSERT_TRUE(peer.NextPacket());
    peer.SendIdentifyReply(21, "second");
    EXPECT_EQ(Finish(second), true);
    EXPECT_EQ(Finish(first), false);
    client->NetworkTick();
    EXPECT_EQ(order, (std::vector<std::string>{"failed", "connected"}));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Connected);
}

// The first attempt, ended by the Close, reports its own failure (during the Close) and must neither
// report the second one's success as its own nor touch the second one's link and state.
TEST_F(ClientConnectTest, ACloseThenConnectDuringAHandshakeKeepsTheFirstAttemptOutOfTheSecond) {
    int connected = 0;
    int failed = 0;
    client->OnConnectedHandle.Add([&] { ++connected; });
    client->OnConnectFailedHandle.Add([&] { ++failed; });
    auto first = client->Connect();
    ASSERT_TRUE(peer.NextPacket());
    client->Close(false, 0);
    auto second = client->Connect();
    ASSERT_TRUE(peer.NextPacket());
    peer.SendIdentifyReply(21, "second");
    EXPECT_EQ(Finish(second), true);
    EXPECT_EQ(Finish(first), false);
    EXPECT_TRUE(errors.WaitFor("客户端调用Close!"));
    client->NetworkTick();
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::Connected);
    EXPECT_TRUE(client->Connected.load());
    ASSERT_NE(client->Client(), nullptr);
    EXPECT_NO_THROW(client->Client()->Poll(0));  // the second link is still open
    int sendJobs = 0;
    for (const auto& ev : timer.events.ToArray())
        sendJobs += ev && !ev->isRemove.load() && ev->name == "SendHandler";
    EXPECT_EQ(sendJobs, 1);
}

// An identify reply read from a link that is no longer the client's (an attempt ended by Close, its
// loop still reading, with or without the next attempt's link in place) is dropped: it must not hand
// its user id, identity or adapter to the next attempt.
TEST_F(ClientConnectTest, AnIdentifyReplyFromAStaleLinkIsDropped) {
    for (const bool nextLink : {false, true}) {
        auto staleLink = std::make_shared<LoopbackLink>();
        auto stale = std::make_shared<LoopbackTransport>(staleLink);
        TestPeer(staleLink).SendIdentifyReply(99, "stale");
        client->SetClient(nextLink ? std::make_shared<LoopbackTransport>(link) : nullptr);
        client->openClient.store(true);
        client->ReceiveFrom(stale, false);
        EXPECT_EQ(client->UID.load(), 0) << nextLink;
        EXPECT_EQ(client->PreUserId.load(), 0) << nextLink;
        EXPECT_EQ(client->Identify(), "") << nextLink;
        EXPECT_TRUE(errors.WaitFor("身份验证回复来自已关闭的连接")) << nextLink;
    }
    // The reply on the client's own link is taken.
    peer.SendIdentifyReply(21, "next");
    client->ReceiveFrom(client->Client(), false);
    EXPECT_EQ(client->UID.load(), 21);
    EXPECT_EQ(client->Identify(), "next");
}

// A closed link that reads nothing (an attempt ended by Close, still polling it) is no loss of the
// client's link: only the client's own link reading nothing is.
TEST_F(ClientConnectTest, AStaleLinkReadingNothingLeavesTheClientsLinkConnected) {
    AttachWithoutThreads();
    auto staleLink = std::make_shared<LoopbackLink>();
    TestPeer(staleLink).CloseLink();
    client->ReceiveFrom(std::make_shared<LoopbackTransport>(staleLink), false);
    EXPECT_TRUE(client->Connected.load());
    EXPECT_NE(client->GetNetworkState(), NetworkState::ConnectLost);
    peer.CloseLink();
    client->ReceiveFrom(client->Client(), false);
    EXPECT_FALSE(client->Connected.load());
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectLost);
}

TEST_F(ClientConnectTest, StateHandlersAndMd5FrameSetting) {
    int hits = 0;
    client->AddStateHandler(NetworkState::TryToConnectFailed, [&] { ++hits; });
    client->AddStateHandler(NetworkState::None, [&] { ++hits; });
    EXPECT_TRUE(client->OnTryToConnectHandle.Empty());
    EXPECT_TRUE(client->TryToConnectFailedHandle.Empty());
    client->SetMD5CRC(true);
    EXPECT_EQ(client->frame(), 17);
    client->SetMD5CRC(false);
    EXPECT_EQ(client->frame(), 1);
    EXPECT_GE(client->Password, 10000000);
}

TEST_F(ClientConnectTest, CloseEndsTheClientAndRaisesItsEvent) {
    ASSERT_TRUE(ConnectAndIdentify(3));
    client->NetworkTick();
    bool closed = false;
    client->OnCloseConnectHandle.Add([&] { closed = true; });
    client->Close(false, 0);
    EXPECT_FALSE(client->HasThread("ReceiveHandle"));
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_EQ(ClientBase::Instance(), nullptr);
    auto records = peer.NextRecords();  // the disconnect notice
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::Disconnect);
    client->NetworkTick();
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace Net::Client::Testing
