// Admission: user ids and their recycling, the identify reply, the online limit with its waiting queue
// and the server-full refusal (exact bytes, with the limits scaled down), the queue notice again,
// admission from the queue when a place frees, the receive-group rotation, and the resumption of a
// lost stream connection by user id.

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/client/adapters/SerializeAdapters.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/IdentifyRequest.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using Bytes = std::vector<uint8_t>;
using Records = std::vector<WireRecord>;
using PlayerPtr = ServerCore::PlayerPtr;

// The identify reply of a client before login, without an adapter, with Version 1.
Bytes IdentifyOf(int32_t userID) {
    return {2, static_cast<uint8_t>(userID & 0xFF), static_cast<uint8_t>(userID >> 8), 0, 0, 0, 0, 1, 1};
}

class ServerAdmissionTest : public ::testing::Test {
protected:
    Records SentTo(const PlayerPtr& client) { return server.SendAndTake(client); }
    // `n` clients from ports 7000 on, their messages of acceptance sent and taken.
    std::vector<PlayerPtr> ArriveAll(int n) {
        std::vector<PlayerPtr> clients;
        for (int i = 0; i < n; ++i) clients.push_back(server.Arrive(static_cast<uint16_t>(7000 + i)));
        for (const PlayerPtr& client : clients) SentTo(client);
        return clients;
    }

    // Ahead of the server: the sockets of its records belong to it.
    asio::io_context io;
    TestTransportServer<> server;
    LogCapture log;
};

TEST_F(ServerAdmissionTest, UserIdsCountFromBeginUserIdAndTheLastFreedComesBackFirst) {
    const auto clients = ArriveAll(4);
    EXPECT_EQ(clients[0]->UserID.load(), 10000);
    EXPECT_EQ(clients[0]->Name(), "10000");
    EXPECT_EQ(clients[1]->UserID.load(), 10001);
    EXPECT_EQ(server.UIDClients[10001], clients[1]);
    EXPECT_EQ(server.AllClients[clients[1]->RemotePoint], clients[1]);

    server.RemoveClient(clients[3]);  // 10003
    server.RemoveClient(clients[1]);  // 10001
    EXPECT_EQ(server.Arrive(7004)->UserID.load(), 10001);
    EXPECT_EQ(server.Arrive(7005)->UserID.load(), 10003);
    EXPECT_EQ(server.Arrive(7006)->UserID.load(), 10004);
}

TEST_F(ServerAdmissionTest, TheIdentifyReplyIsQueuedAtAcceptanceInItsNineBytes) {
    const PlayerPtr client = server.Arrive(7000);
    EXPECT_FALSE(client->IsQueueUp());
    EXPECT_EQ(SentTo(client), (Records{{'J', NetCmd::Identify, IdentifyOf(10000)}}));
}

TEST_F(ServerAdmissionTest, TheIdentifyReplyNamesTheAdapterAndCarriesThePlayerIdAfterLogin) {
    auto adapter = std::make_shared<Adapter::SerializeAdapter3>();
    adapter->SetIsEncrypt(true);
    adapter->SetPassword(123456789);
    server.SerializeAdapter = adapter;
    server.Version = 3;
    const PlayerPtr client = server.Arrive(7000);
    client->SetPlayerID("hero");
    server.SetClientIdentity(client);
    const Records records = SentTo(client);
    ASSERT_EQ(records.size(), 2u);

    System::Segment segment(System::NewByteArray(records[1].body), false);
    EXPECT_EQ(segment.ReadUInt32(), 10000u);
    EXPECT_EQ(segment.ReadString(), "hero");
    EXPECT_EQ(segment.ReadString(), "Net.Adapter.SerializeAdapter3");
    EXPECT_EQ(segment.ReadByte(), 1);
    EXPECT_EQ(segment.ReadUInt32(), 123456789u);
    EXPECT_EQ(segment.ReadUInt32(), 3u);
    EXPECT_EQ(segment.Position(), static_cast<int32_t>(records[1].body.size()));
}

TEST_F(ServerAdmissionTest, BeyondTheOnlineLimitClientsWaitAndBeyondTheQueueTheyAreTurnedAway) {
    server.OnlineLimit = 2;
    server.LineUp = 2;
    int connected = 0;
    server.OnHasConnectHandle.Add([&](const PlayerPtr&) { ++connected; });
    const PlayerPtr first = server.Arrive(7000);
    const PlayerPtr second = server.Arrive(7001);
    const PlayerPtr waiting = server.Arrive(7002);
    const PlayerPtr refused = server.Arrive(7003);
    EXPECT_EQ(connected, 4);

    for (const PlayerPtr& admitted : {first, second}) {
        EXPECT_EQ(admitted->QueueUpNo.load(), 0);
        EXPECT_EQ(SentTo(admitted).size(), 1u);
    }
    // Waiting: total 1, position 1.
    EXPECT_EQ(waiting->QueueUpNo.load(), 1);
    EXPECT_EQ(SentTo(waiting),
              (Records{{'J', NetCmd::Identify, IdentifyOf(10002)}, {'J', NetCmd::QueueUp, {1, 1, 1, 1}}}));

    // Turned away: the reply and ServerFull leave at once, in one datagram; then silence.
    const auto wire = server.Sent(refused->RemotePoint);
    ASSERT_EQ(wire.size(), 1u);
    const Bytes records(wire[0].begin() + 1, wire[0].end());
    EXPECT_EQ(records, (Bytes{'J', 18, 1, 9, 2, 0x13, 0x27, 0, 0, 0, 0, 1, 1, 'J', 37, 0}));
    EXPECT_EQ(refused->QueueUpNo.load(), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(refused->CloseSend.load());
    EXPECT_TRUE(refused->CloseReceive.load());
    EXPECT_TRUE(server.AllClients.ContainsKey(refused->RemotePoint));
    EXPECT_EQ(server.QueueUp.Count(), 1);
}

TEST_F(ServerAdmissionTest, AWaitingClientsRequestRenewsItsNoticeWithItsOwnPositionAndTheLiveTotal) {
    server.OnlineLimit = 1;
    const auto clients = ArriveAll(5);
    const PlayerPtr& behind = clients[3];
    EXPECT_EQ(behind->QueueUpNo.load(), 3);
    EXPECT_FALSE(server.CheckIsQueueUp(clients[0]));
    EXPECT_EQ(SentTo(clients[0]), Records{});

    // Two clients ahead of it are admitted; its position stays, the total is the live count.
    server.RemoveClient(clients[0]);
    server.RemoveClient(clients[1]);
    EXPECT_EQ(clients[2]->QueueUpNo.load(), 0);
    SentTo(behind);
    EXPECT_TRUE(server.CheckIsQueueUp(behind));
    EXPECT_EQ(SentTo(behind), (Records{{'J', NetCmd::QueueUp, {1, 2, 1, 3}}}));
}

TEST_F(ServerAdmissionTest, RemovingAServedClientAdmitsTheNextLiveWaitingOne) {
    server.OnlineLimit = 1;
    const auto clients = ArriveAll(4);
    const PlayerPtr &served = clients[0], &gone = clients[1], &next = clients[2], &third = clients[3];
    gone->Dispose();

    server.RemoveClient(served);
    EXPECT_EQ(next->QueueUpNo.load(), 0);
    EXPECT_EQ(SentTo(next), (Records{{'J', NetCmd::QueueCancellation, {}}}));
    EXPECT_EQ(third->QueueUpNo.load(), 3);
    EXPECT_EQ(server.QueueUp.Count(), 1);

    // A waiting client that leaves frees no place.
    const PlayerPtr fourth = server.Arrive(7004);
    EXPECT_EQ(SentTo(fourth).back(), (WireRecord{'J', NetCmd::QueueUp, {1, 2, 1, 2}}));
    server.RemoveClient(third);
    EXPECT_EQ(fourth->QueueUpNo.load(), 2);
    EXPECT_EQ(SentTo(fourth), Records{});
}

TEST_F(ServerAdmissionTest, RemovingARefusedClientAdmitsNobody) {
    server.OnlineLimit = 1;
    server.LineUp = 1;
    server.Arrive(7000);
    const PlayerPtr refused = server.Arrive(7001);
    const PlayerPtr late = server.Arrive(7002);  // refused too: the refused record still counts
    server.OnlineLimit = 2;
    ASSERT_TRUE(refused->CloseSend.load());
    server.RemoveClient(refused);
    EXPECT_EQ(server.QueueUp.Count(), 0);
    EXPECT_TRUE(late->CloseSend.load());
}

TEST_F(ServerAdmissionTest, ClientsTakeTheReceiveGroupsInTurn) {
    TestTransportServer<> grouped(2);
    grouped.Start(0);
    const auto groups = grouped.ThreadGroups();
    ASSERT_EQ(groups.size(), 2u);
    const PlayerPtr a = grouped.Arrive(7000);
    const PlayerPtr b = grouped.Arrive(7001);
    const PlayerPtr c = grouped.Arrive(7002);
    EXPECT_EQ(a->Group.load(), groups[0]);
    EXPECT_EQ(b->Group.load(), groups[1]);
    EXPECT_EQ(c->Group.load(), groups[0]);
    EXPECT_TRUE(a->stackStream != nullptr);
    grouped.Close();
}

TEST(IdentifyRequestTest, TheUserIdIsReadOnlyWhenItsBytesArePresent) {
    const struct {
        Bytes bytes;
        std::optional<uint32_t> userID;
    } cases[] = {
        {{0}, 0u},
        {{2, 0x10, 0x27}, 10000u},
        {{2, 0x10, 0x27, 9, 9}, 10000u},  // what follows is not part of the request
        {{4, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu},
        {{}, std::nullopt},
        {{2, 0x10}, std::nullopt},
        {{5, 1, 2, 3, 4, 5}, std::nullopt},
        {{0xFF}, std::nullopt},
    };
    for (const auto& c : cases) {
        uint32_t userID = 77;
        EXPECT_EQ(ReadIdentifyRequest(c.bytes, userID), c.userID.has_value());
        EXPECT_EQ(userID, c.userID.value_or(77));
    }
}

class ResumptionTest : public ServerAdmissionTest {
protected:
    std::shared_ptr<asio::ip::tcp::socket> Socket(bool open) {
        auto socket = std::make_shared<asio::ip::tcp::socket>(io);
        if (open) socket->open(asio::ip::tcp::v4());
        return socket;
    }
    static Bytes Request(int32_t userID) {
        return {2, static_cast<uint8_t>(userID & 0xFF), static_cast<uint8_t>(userID >> 8)};
    }
};

TEST_F(ResumptionTest, ALostConnectionIsResumedByItsUserIdOnlyFromTheAddressItHad) {
    const PlayerPtr lost = server.AcceptConnection(Socket(false), Local(7000), Bytes{0});
    lost->SetPlayerID("hero");
    server.SendAll();
    server.TakeSent(lost->RemotePoint);

    // From another address: a new client with a new user id; the lost record stays as it was.
    const PlayerPtr other = server.AcceptConnection(Socket(false), Local(7100, "127.0.0.2"), Request(10000));
    EXPECT_NE(other, lost);
    EXPECT_EQ(other->UserID.load(), 10001);
    EXPECT_EQ(server.UIDClients[10000], lost);

    // From its own address (another port): the record takes the new socket and is identified again.
    const auto socket = Socket(false);
    const PlayerPtr resumed = server.AcceptConnection(socket, Local(7001), Request(10000));
    EXPECT_EQ(resumed, lost);
    EXPECT_EQ(resumed->Client(), socket);
    // Filed under the new connection's address: the old one is free for whoever connects from it.
    EXPECT_EQ(resumed->RemotePoint, Local(7001));
    EXPECT_EQ(server.AllClients[Local(7001)], lost);
    EXPECT_FALSE(server.AllClients.ContainsKey(Local(7000)));
    EXPECT_NE(server.AcceptConnection(Socket(false), Local(7000), Bytes{0}), lost);
    EXPECT_EQ(log.Count("断线重连成功"), 1);
    const Records records = SentTo(resumed);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::Identify);
}

TEST_F(ResumptionTest, ALiveConnectionOrABadRequestMakesANewClient) {
    const PlayerPtr live = server.AcceptConnection(Socket(true), Local(7000), Bytes{0});
    EXPECT_NE(server.AcceptConnection(Socket(false), Local(7001), Request(10000)), live);
    const PlayerPtr bad = server.AcceptConnection(Socket(false), Local(7002), Bytes{5, 1});
    EXPECT_EQ(bad->UserID.load(), 10002);
    EXPECT_EQ(log.Count("身份验证请求数据不完整!"), 1);
    EXPECT_EQ(server.AllClients.Count(), 3u);
}

}  // namespace
}  // namespace Net::Server::Testing
