// Routing of received datagrams by end point, without a socket: a first datagram that passes its check
// and holds an identify request makes one client with its own kernel (whose frames carry the identify
// reply as ReliableTransport records), whatever number of threads read that end point at once; anything
// else from an unknown end point makes nothing; a client closed for receiving that keeps sending is still
// removed by the heartbeat; the LAN probe is answered without a client; a kernel frame nested in a
// kernel package is dropped.

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/transports/UdpDatagramCheck.h"
#include "framework/server/transports/UdpServer.h"
#include "framework/server/transports/UdpServerTransport.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

// The test transport's server with the datagram routing and kernels in front of it.
class RoutingServer : public TestTransportServer<> {
public:
    RoutingServer() {
        transport.SetAcceptRule([this] { return acceptHere.load(); });
    }
    void AcceptHander(const PlayerPtr& client) override { transport.GiveKernel(client); }
    using TestTransportServer::AcceptHander;

    void Route(const EndPoint& from, const Bytes& datagram) { transport.Route(from, Received(datagram)); }

    std::atomic<bool> acceptHere{true};
    UdpServerTransport transport{*this};
};

Bytes IdentifyDatagram() {
    return Datagram(Raw(NetCmd::Identify, {0, 0, 0, 0}));
}

class UdpRoutingTest : public ::testing::Test {
protected:
    RoutingServer server;
    LogCapture log;
};

TEST_F(UdpRoutingTest, AFirstDatagramWithAnIdentifyRequestMakesAClientWithItsKernel) {
    server.MTU = 1200;
    server.RTO = 250;
    server.MTPS = 500000;
    server.FlowControl = Share::FlowControlMode::Quick;
    const EndPoint from = Local(7001);
    server.Route(from, IdentifyDatagram());

    ASSERT_EQ(server.AllClients.Count(), 1u);
    const auto client = server.AllClients[from];
    EXPECT_EQ(client->UserID.load(), 10000);
    EXPECT_EQ(client->RevdQueue.Count(), 1);
    ASSERT_TRUE(client->Quill);
    EXPECT_EQ(client->Quill->MTU(), 1200);
    EXPECT_EQ(client->Quill->RTO(), 250);
    EXPECT_EQ(client->Quill->MTPS(), 500000);
    EXPECT_EQ(client->Quill->FlowControl(), Share::FlowControlMode::Quick);
    EXPECT_EQ(client->Quill->RemotePoint(), from);

    // The identify reply leaves through the kernel: the send job hands the block over, the kernel's
    // frames go out as 15 records, and a peer kernel gives back the reply.
    server.SendDirect(client);
    client->Quill->Update();
    const auto records = server.SendAndTake(client);
    ASSERT_FALSE(records.empty());
    Share::QuillKernel peer;
    for (const auto& record : records) {
        EXPECT_EQ(record.cmd, NetCmd::ReliableTransport);
        peer.Input(System::NewByteArray(record.body));
    }
    System::SegmentPtr package;
    ASSERT_GT(peer.Receive(package), 0);
    const auto inside = RecordsOf(std::span<const uint8_t>(package->Buffer()->data(), package->Count()), 0);
    System::BufferPool::Push(package);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].cmd, NetCmd::Identify);
    EXPECT_EQ((Bytes(inside[0].body.begin(), inside[0].body.begin() + 3)), (Bytes{2, 0x10, 0x27}));

    // Later datagrams of the end point go to the same client, checked or not (its thread checks).
    server.Route(from, Bytes{1, 2, 3});
    EXPECT_EQ(client->RevdQueue.Count(), 2);
    EXPECT_EQ(server.AllClients.Count(), 1u);
}

TEST_F(UdpRoutingTest, ForgedOrCorruptFirstDatagramsMakeNothing) {
    Bytes corrupt = IdentifyDatagram();
    corrupt[0] ^= 0x5A;
    const Bytes cases[] = {
        corrupt,
        Datagram(Raw(NetCmd::SendHeartbeat, {})),
        Datagram(Concat({Raw(NetCmd::Identify, {}), Bytes{'Q'}})),
        Bytes{},
        Datagram(Raw(NetCmd::Identify, {0}), true, server.Password),
    };
    uint16_t port = 7100;
    for (const Bytes& datagram : cases) server.Route(Local(port++), datagram);
    // A valid first datagram read by a thread that may not accept.
    server.acceptHere = false;
    server.Route(Local(port++), IdentifyDatagram());

    EXPECT_EQ(server.AllClients.Count(), 0u);
    EXPECT_EQ(server.UIDClients.Count(), 0u);
    EXPECT_EQ(server.CurrUserID.load(), server.BeginUserID);
    EXPECT_EQ(server.transport.RefusedFirstDatagrams(), 6);
    EXPECT_EQ(log.Count("未知端点的数据报已丢弃"), 6);
    EXPECT_EQ(log.Count("此线程不能接受新客户端"), 1);
    for (uint16_t p = 7100; p < port; ++p) EXPECT_TRUE(server.Sent(Local(p)).empty());
}

TEST_F(UdpRoutingTest, ThreadsReadingOneNewEndPointAtOnceMakeOneClient) {
    constexpr int kThreads = 8;
    constexpr uint16_t kEndPoints = 20;
    for (uint16_t e = 0; e < kEndPoints; ++e) {
        const EndPoint from = Local(static_cast<uint16_t>(7200 + e));
        std::latch start(kThreads);
        std::vector<std::thread> readers;
        for (int t = 0; t < kThreads; ++t) {
            readers.emplace_back([&] {
                auto datagram = Received(IdentifyDatagram());
                start.arrive_and_wait();
                server.transport.Route(from, std::move(datagram));
            });
        }
        for (auto& reader : readers) reader.join();
        ASSERT_TRUE(server.AllClients.ContainsKey(from));
        EXPECT_EQ(server.AllClients[from]->RevdQueue.Count(), kThreads);
    }
    EXPECT_EQ(server.AllClients.Count(), kEndPoints);
    EXPECT_EQ(server.UIDClients.Count(), kEndPoints);
    EXPECT_EQ(server.CurrUserID.load(), server.BeginUserID + kEndPoints);
}

TEST_F(UdpRoutingTest, AClientClosedForReceivingThatKeepsSendingIsRemovedByTheHeartbeat) {
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "served");
        server.OnlineLimit = refused ? 0 : 10;
        server.LineUp = 0;
        const EndPoint from = Local(refused ? 7300 : 7301);
        server.Route(from, IdentifyDatagram());
        const auto client = server.AllClients[from];
        EXPECT_EQ(client->CloseReceive.load(), refused);
        // It keeps sending between every heartbeat check, for twice the limit and more.
        for (int check = 0; check < 2 * server.HeartLimit() + 2; ++check) {
            server.Route(from, IdentifyDatagram());
            server.CheckHeart(client, 0);
        }
        // A refused one is gone; its next first datagram makes a new record, refused in its turn.
        EXPECT_EQ(client->isDispose.load(), refused);
        ServerCore::PlayerPtr now;
        EXPECT_EQ(server.AllClients.TryGetValue(from, now) && now == client, !refused);
    }
}

TEST_F(UdpRoutingTest, TheLanProbeIsAnsweredWithoutAClient) {
    const auto& probe = Client::Channels::LanProbe();
    const Bytes bytes(probe.begin(), probe.end());
    const EndPoint stranger = Local(7400);
    server.Route(stranger, bytes);
    EXPECT_EQ(server.AllClients.Count(), 0u);
    EXPECT_EQ(server.transport.RefusedFirstDatagrams(), 0);
    const auto replies = server.Sent(stranger);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], LanReply(server.BroadcastAddress()));

    // A known client's probe is answered too, and does not reach its queue.
    const EndPoint known = Local(7401);
    server.Route(known, IdentifyDatagram());
    server.Route(known, bytes);
    EXPECT_EQ(server.AllClients[known]->RevdQueue.Count(), 1);
    EXPECT_EQ(server.Sent(known).size(), 1u);
    EXPECT_EQ(server.transport.LanProbesAnswered(), 2);
}

}  // namespace
}  // namespace Net::Server::Testing

namespace Net::Server::Testing {
namespace {

// Kernel frames travel in plain datagrams only: one inside a package the kernel completed is dropped
// (logged) instead of being parsed one level deeper.
TEST(UdpServerRecordsTest, AKernelFrameInsideAKernelPackageIsDropped) {
    UdpServer<> server;
    LogCapture log;
    int delivered = 0;
    server.OnRevdBufferHandle.Add([&](const ServerCore::PlayerPtr&, const Share::RPCModel&) { ++delivered; });
    auto client = std::make_shared<NetPlayer>(Local(7500));
    client->Quill = std::make_shared<Share::QuillKernel>();
    client->Login.store(true);
    server.AllClients.TryAdd(client->RemotePoint, client);
    Share::QuillKernel peer;
    std::vector<Bytes> frames;
    peer.SetOnSender([&](const System::ByteArray& bytes) { frames.push_back(*bytes); });
    peer.Send(System::NewByteArray(Raw(NetCmd::OtherCmd, {1, 2, 3})));
    peer.Update();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes carried = Raw(NetCmd::ReliableTransport, frames[0]);

    auto nested = Received(carried);
    server.ReliableTransportComplete(client, *nested);
    System::BufferPool::Push(nested);
    EXPECT_EQ(log.Count("可靠传输数据包内含有可靠传输帧"), 1);
    EXPECT_EQ(delivered, 0);

    // The same frame in a plain datagram's records reaches the kernel, and its package is handled.
    auto plain = Received(carried);
    server.DataHandle(client, *plain);
    System::BufferPool::Push(plain);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(log.Count("可靠传输数据包内含有可靠传输帧"), 1);
}

}  // namespace
}  // namespace Net::Server::Testing
