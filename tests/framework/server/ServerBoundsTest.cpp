// What the server keeps and writes stays within bounds: packets within the receiver's body limit,
// queues within their limit with one log line per burst, nothing kept for clients that left (the
// waiting line, the held-bytes account), and a setting that would leave clients unread refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using PlayerPtr = ServerCore::PlayerPtr;

// A server whose packets go to a receiver that refuses a body over PackageSize, as a stream's does.
class LimitedServer : public TestTransportServer<> {
public:
    int32_t PacketBodyLimit() const override { return PackageSize; }
    std::string BroadcastAddress() const override {
        ++lookups;
        return "10.0.0.5";
    }
    mutable int lookups = 0;
};

class ServerBoundsTest : public ::testing::Test {
protected:
    void Hold(const PlayerPtr& client, size_t bytes) {
        const Bytes frame = TcpFrame(Raw(NetCmd::OtherCmd, Bytes(bytes + 100, 1)));
        auto segment = Received(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(bytes)));
        server.ResolveBuffer(client, segment);
        System::BufferPool::Push(segment);
    }

    platform::ScopedManualClock clock{1'000'000};
    LimitedServer server;
    LogCapture log;
};

// Records are cut into packets whose bodies the receiver takes; a record no packet can hold is dropped
// (logged) and the ones after it still go, in order.
TEST_F(ServerBoundsTest, PacketsStayWithinTheReceiversBodyLimit) {
    server.PackageSize = 1000;
    const PlayerPtr client = server.Arrive(7700);
    server.SendAndTake(client);
    for (uint8_t i = 0; i < 3; ++i) server.SendRT(client, 12, System::NewByteArray(Bytes(300, i)));
    server.SendRT(client, 12, System::NewByteArray(Bytes(2000, 9)));
    for (uint8_t i = 3; i < 6; ++i) server.SendRT(client, 12, System::NewByteArray(Bytes(300, i)));
    server.SendDirect(client);
    const auto packets = server.TakeSent(client->RemotePoint);
    ASSERT_GE(packets.size(), 2u);
    std::vector<uint8_t> order;
    for (const auto& packet : packets) {
        EXPECT_LE(packet.size() - server.frame(), 1000u);
        for (const auto& record : RecordsOf(packet, server.frame())) order.push_back(record.body.at(0));
    }
    EXPECT_EQ(order, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(log.Count("数据太大，请分段发送!"), 1);
}

// A full queue refuses with one line per burst; the self-relay of a client in no scene is queued
// under the same rules (the limit, a stopped sender).
TEST_F(ServerBoundsTest, AFullQueueLogsOncePerBurstAndTheSelfRelayKeepsTheLimit) {
    const PlayerPtr client = server.Arrive(7701);
    server.LoginHandler(client);
    server.SendAndTake(client);
    server.LimitQueueCount = 3;
    const auto relay = [&](int times) {
        for (int i = 0; i < times; ++i) {
            auto segment = Received(Datagram(Raw(NetCmd::SceneRT, {1})));
            server.DataCRCHandle(client, *segment, false);
            System::BufferPool::Push(segment);
        }
    };
    relay(10);
    EXPECT_EQ(client->tcpRPCModels.Count(), 3);
    EXPECT_EQ(log.Count("数据缓存列表超出限制!"), 1);
    EXPECT_EQ(server.SendAndTake(client).size(), 3u);
    relay(10);
    EXPECT_EQ(log.Count("数据缓存列表超出限制!"), 2);
    server.SendAndTake(client);
    client->CloseSend.store(true);
    relay(1);
    EXPECT_EQ(client->tcpRPCModels.Count(), 0);
}

// Waiting clients that leave do not stay in the line; the live ones keep their order and are admitted.
TEST_F(ServerBoundsTest, TheWaitingLineKeepsNoClientsThatLeft) {
    server.OnlineLimit = 1;
    server.LineUp = 1000000;
    const PlayerPtr served = server.Arrive(7702);
    const PlayerPtr stays = server.Arrive(7703);
    for (int i = 0; i < 2000; ++i) server.RemoveClient(server.Arrive(static_cast<uint16_t>(10000 + i)));
    EXPECT_LE(server.QueueUp.Count(), 2);
    const PlayerPtr last = server.Arrive(7704);
    server.SendAndTake(stays);
    server.RemoveClient(served);
    EXPECT_EQ(stays->QueueUpNo.load(), 0);
    EXPECT_EQ(server.SendAndTake(stays).back().cmd, NetCmd::QueueCancellation);
    EXPECT_GT(last->QueueUpNo.load(), 0);
}

// The held-bytes account forgets a client's hold when it is removed, when its stream starts afresh
// (a resumed link) and when the server closes.
TEST_F(ServerBoundsTest, TheHeldBytesAccountKeepsNothingOfClientsThatLeft) {
    const PlayerPtr removed = server.Arrive(7705);
    const PlayerPtr resumed = server.Arrive(7706);
    const PlayerPtr open = server.Arrive(7707);
    Hold(removed, 40);
    Hold(resumed, 30);
    Hold(open, 20);
    EXPECT_EQ(server.HeldBytes(), 90);
    server.RemoveClient(removed);
    EXPECT_EQ(server.HeldBytes(), 50);
    server.ResetReceiveHold(resumed);
    EXPECT_EQ(server.HeldBytes(), 20);
    server.Start(0);
    server.Close();
    EXPECT_EQ(server.HeldBytes(), 0);
}

// The kernel is never handed a block over its package limit: what does not fit waits, in order, for
// the next block, and nothing is dropped.
TEST_F(ServerBoundsTest, BlocksHandedToTheKernelStayWithinItsPackageLimit) {
    const PlayerPtr client = server.Arrive(7708);
    auto kernel = std::make_shared<Share::QuillKernel>();
    kernel->SetMaxPackageSize(1000);
    kernel->SetOnSender([](const System::ByteArray&) {});
    client->Quill = kernel;
    for (uint8_t i = 0; i < 5; ++i) server.SendRT(client, 12, System::NewByteArray(Bytes(300, i)));
    server.SendDirect(client);
    EXPECT_EQ(log.Count("可靠传输数据包过大"), 0);
    EXPECT_TRUE(client->HasCarriedRecord.load());
    EXPECT_EQ(client->tcpRPCModels.Count(), 1);
    EXPECT_TRUE(server.HasSendWork(client));
}

// An idle client costs no send job; one with anything queued does.
TEST_F(ServerBoundsTest, OnlyAClientWithQueuedMessagesHasSendWork) {
    const PlayerPtr client = server.Arrive(7709);
    server.SendAndTake(client);
    EXPECT_FALSE(server.HasSendWork(client));
    server.Send(client, uint8_t{12}, System::NewByteArray({1}));
    EXPECT_TRUE(server.HasSendWork(client));
}

// LAN discovery answers each sender at most once a second, from an address looked up at most once a
// second, before any login.
TEST_F(ServerBoundsTest, LanDiscoveryAnswersEachSenderOncePerIntervalFromACachedAddress) {
    const PlayerPtr one = server.Arrive(7710);
    const PlayerPtr two = server.Arrive(7711);
    server.SendAndTake(one);
    server.SendAndTake(two);
    const auto probe = [&](const PlayerPtr& client, int times) {
        for (int i = 0; i < times; ++i) {
            auto segment = Received(Datagram(Raw(NetCmd::Broadcast, {})));
            server.DataCRCHandle(client, *segment, false);
            System::BufferPool::Push(segment);
        }
        return server.TakeSent(client->RemotePoint).size();
    };
    EXPECT_EQ(probe(one, 5), 1u);
    EXPECT_EQ(probe(two, 5), 1u);
    EXPECT_EQ(server.lookups, 1);
    clock->Advance(1000);
    EXPECT_EQ(probe(one, 2), 1u);
    EXPECT_EQ(server.lookups, 2);
}

TEST_F(ServerBoundsTest, NoReceiveThreadIsRefusedAtStart) {
    for (const int32_t threads : {0, -1}) {
        server.MaxThread = threads;
        EXPECT_THROW(server.Start(0), platform::ArgumentOutOfRangeException) << threads;
        EXPECT_FALSE(server.IsRunServer());
        EXPECT_TRUE(server.ThreadNames().empty());
    }
    server.MaxThread = 1;
    server.Start(0);
    EXPECT_EQ(server.ThreadGroups().size(), 1u);
    server.Close();
}

}  // namespace
}  // namespace Net::Server::Testing
