// Both TCP servers against the project's TcpClient on 127.0.0.1: connection and identification,
// resumption of a lost connection by its user id, the TCP heartbeat rule, and the frames on the wire.

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/client/RpcTestTypes.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/TcpServerFixture.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;

std::vector<WireRecord> Records(const Bytes& frame, size_t head = 5) {
    return RecordsOf(frame, head);
}

// A bare peer that has sent its previous user id and read the identify reply frame.
std::unique_ptr<RawPeer> Identified(uint16_t port, const Bytes& request, uint32_t expectUid,
                                    const char* from = "127.0.0.1", uint16_t fromPort = 0) {
    auto peer = std::make_unique<RawPeer>(port, from, fromPort);
    peer->Send(request);
    const auto frame = peer->ReadFrame();
    if (!frame) return nullptr;
    const auto records = Records(*frame);
    if (records.empty() || records[0].cmd != NetCmd::Identify) return nullptr;
    const Bytes& body = records[0].body;
    uint32_t uid = 0;
    for (size_t i = 0; i < body[0]; ++i) uid |= static_cast<uint32_t>(body[1 + i]) << (8 * i);
    return uid == expectUid ? std::move(peer) : nullptr;
}

TEST_P(TcpServerTest, AClientConnectsAndIsIdentifiedWithTheFirstUserId) {
    Client::TcpClient* client = Connect();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->UID.load(), 10000);
    const auto record = RecordOf(10000);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->RemotePoint.address().to_string(), "127.0.0.1");
    EXPECT_EQ(log.Count("连接服务器!"), 1);
}

// Call 287 carries one text both ways (ChatTarget::OnChat on the client).
TEST_P(TcpServerTest, AClientLogsInGetsItsCallByNumberAnsweredAndReceivesAPush) {
    Share::Testing::RegisterRpcTestTypes();
    constexpr uint16_t kChat = 287;
    std::vector<std::string> calls;
    server->OnCall([&](const ServerCore::PlayerPtr& from, const Share::RPCModel& model) {
        calls.push_back(std::to_string(model.methodHash) + ":" + model.pars.at(0).Get<std::string>());
        server->Core().SendRT(from, kChat, {platform::Boxed::From(std::string("answer"))});
    });
    Client::TcpClient* client = Connect();
    ASSERT_NE(client, nullptr);
    auto chat = std::make_shared<Share::Testing::ChatTarget>();
    client->AddRpcHandle(chat);
    const auto record = RecordOf(10000);
    ASSERT_NE(record, nullptr);

    // The first request logs the client in; it is not dispatched.
    client->SendRT(NetCmd::CallRpc, kChat, {platform::Boxed::From(std::string("login"))});
    ASSERT_TRUE(Until([&] { return record->Login.load(); }));
    client->SendRT(NetCmd::CallRpc, kChat, {platform::Boxed::From(std::string("hello"))});
    ASSERT_TRUE(Until([&] { return chat->chats.size() == 1; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"287:hello"}));
    EXPECT_EQ(chat->chats[0], "answer");

    server->Core().SendRT(record, kChat, {platform::Boxed::From(std::string("push"))});
    ASSERT_TRUE(Until([&] { return chat->chats.size() == 2; }));
    EXPECT_EQ(chat->chats[1], "push");
}

TEST_P(TcpServerTest, TenBytesOfRecordsLeaveAs15BytesPlainAnd31WithMd5) {
    for (const bool md5 : {false, true}) {
        SCOPED_TRACE(md5 ? "md5" : "plain");
        server->Core().SetMD5CRC(md5);
        EXPECT_EQ(server->Core().frame(), md5 ? 21 : 5);
        const uint32_t uid = md5 ? 10001 : 10000;
        RawPeer peer(port);
        peer.Send({0});
        const auto identify = peer.ReadFrame(md5 ? 21 : 5);
        ASSERT_TRUE(identify);
        const auto record = RecordOf(static_cast<int32_t>(uid));
        ASSERT_NE(record, nullptr);
        // 'J', 12, one length byte of value 6, six body bytes: 10 bytes of records.
        server->Core().SendRT(record, 12, System::NewByteArray({1, 2, 3, 4, 5, 6}));
        const auto frame = peer.ReadFrame(md5 ? 21 : 5);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->size(), md5 ? 31u : 15u);
        EXPECT_EQ(Bytes(frame->begin(), frame->begin() + 5),
                  (Bytes{10, 0, 0, 0, Helper::CRCHelper::CRC8(frame->data(), 0, 4)}));
        EXPECT_EQ(Bytes(frame->end() - 10, frame->end()), (Bytes{'J', 12, 1, 6, 1, 2, 3, 4, 5, 6}));
    }
}

TEST_P(TcpServerTest, AConnectionThatNeverSendsIsClosedAfterTenSecondsWithoutARecord) {
    RawPeer silent(port);
    ASSERT_TRUE(Eventually([&] { return log.Count("连接服务器!") == 0 && server->WaitingOf() == 1; }));
    clock->Advance(WaitingSockets::kReceiveTimeoutMs);
    EXPECT_TRUE(silent.Ended());
    EXPECT_EQ(server->WaitingOf(), 0u);
    EXPECT_EQ(server->Core().AllClients.Count(), 0u);
}

TEST_P(TcpServerTest, ALostConnectionResumesItsRecordByUserIdFromItsAddressAndALiveOneDoesNot) {
    auto first = Identified(port, {0}, 10000);
    ASSERT_NE(first, nullptr);
    const auto record = RecordOf(10000);
    ASSERT_NE(record, nullptr);

    // While the first socket is up, its user id does not take the record over.
    Client::TcpClient* other = Connect(10000);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->UID.load(), 10001);

    // Socket loss: the record stays, then a connection presenting its id takes it over.
    first->socket.close();
    ASSERT_TRUE(Eventually([&] { return log.Count("连接中断!") == 1; }));
    // Only the address the record had may take it over.
    auto elsewhere = Identified(port, {2, 0x10, 0x27}, 10002, "127.0.0.2");
    ASSERT_NE(elsewhere, nullptr);
    auto again = Identified(port, {2, 0x10, 0x27}, 10000);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(RecordOf(10000), record);
    EXPECT_EQ(log.Count("断线重连成功"), 1);
    EXPECT_EQ(server->Core().AllClients.Count(), 3u);
    // The resumed stream carries what is sent next.
    server->Core().SendRT(record, 12, System::NewByteArray({7}));
    const auto frame = again->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Records(*frame), (std::vector<WireRecord>{{'J', 12, {7}}}));
}

// Records are held under their address: a new connection from the port of a lost one (free again
// once that socket is gone) is served, and the lost record makes way under a key of its own, still
// waiting for its own reconnection from another port.
TEST_P(TcpServerTest, ANewConnectionFromTheAddressOfALostRecordIsServedAndTheLostRecordStillResumes) {
    auto first = Identified(port, {0}, 10000);
    ASSERT_NE(first, nullptr);
    const auto lost = RecordOf(10000);
    const uint16_t fromPort = first->socket.local_endpoint().port();
    // Closed with a reset, so that its port is free at once.
    first->socket.set_option(asio::socket_base::linger(true, 0));
    first->socket.close();
    ASSERT_TRUE(Eventually([&] { return log.Count("连接中断!") == 1; }));

    auto second = Identified(port, {0}, 10001, "127.0.0.1", fromPort);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(lost->isDispose.load());
    EXPECT_EQ(server->Core().AllClients.Count(), 2u);
    server->Core().SendRT(RecordOf(10001), 12, System::NewByteArray({7}));
    const auto frame = second->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Records(*frame), (std::vector<WireRecord>{{'J', 12, {7}}}));

    auto resumed = Identified(port, {2, 0x10, 0x27}, 10000);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(RecordOf(10000), lost);
    EXPECT_EQ(server->Core().AllClients[lost->RemotePoint], lost);
    EXPECT_EQ(server->Core().AllClients.Count(), 2u);
}

TEST_P(TcpServerTest, ALostClientThatDoesNotComeBackIsRemovedAtItsDeadline) {
    auto peer = Identified(port, {0}, 10000);
    ASSERT_NE(peer, nullptr);
    const auto record = RecordOf(10000);
    peer->socket.close();
    ASSERT_TRUE(Eventually([&] { return log.Count("连接中断!") == 1; }));
    clock->Advance(server->Core().ReconnectionTimeout - 1);
    server->CheckHeartOf(record, platform::Clock::Milliseconds());
    EXPECT_TRUE(server->Core().UIDClients.ContainsKey(10000));
    clock->Advance(1);
    ASSERT_TRUE(Eventually([&] { return !server->Core().UIDClients.ContainsKey(10000); }));
    EXPECT_FALSE(record->Redundant.load());
}

// The receive threads check each client once per HeartInterval: 600000 ms by default, scaled here to
// 1000 ms of the manual clock.
TEST_P(TcpServerTest, ASilentClientIsProbedAtChecks3To11AndRemovedAsRedundantAt12) {
    EXPECT_EQ(server->Core().HeartLimit(), 2);
    EXPECT_EQ(server->Core().HeartInterval(), 600000);
    constexpr int32_t kInterval = 1000;
    server->Core().Close();
    server->Core().SetHeartInterval(kInterval);
    server->Core().Start(0);
    port = server->LocalPort();
    auto peer = Identified(port, {0}, 10000);
    ASSERT_NE(peer, nullptr);
    const auto record = RecordOf(10000);
    ASSERT_NE(record, nullptr);
    // The client's receive thread has begun its loop before the clock moves.
    ASSERT_TRUE(Eventually([&] { return server->ClientTicks() > 0; }));
    std::vector<int> probed;
    int removedAt = 0;
    for (int check = 1; check <= 12; ++check) {
        const uint8_t before = record->heart.load();
        clock->Advance(kInterval);
        ASSERT_TRUE(Eventually([&] { return record->heart.load() != before || record->isDispose.load(); }))
            << "check " << check << " heart " << int(record->heart.load());
        if (record->isDispose.load()) {
            removedAt = check;
            break;
        }
        ASSERT_EQ(record->heart.load(), check);
        // A probe is one frame holding one SendHeartbeat record; reading it shows it went out.
        if (check >= 3) {
            const auto frame = peer->ReadFrame();
            ASSERT_TRUE(frame) << "check " << check;
            EXPECT_EQ(Records(*frame), (std::vector<WireRecord>{{'J', NetCmd::SendHeartbeat, {}}}));
            probed.push_back(check);
        }
    }
    EXPECT_EQ(probed, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(removedAt, 12);
    EXPECT_TRUE(record->Redundant.load());
    EXPECT_FALSE(server->Core().UIDClients.ContainsKey(10000));
    EXPECT_TRUE(Eventually([&] { return log.Count("冗余") == 1; }));
    EXPECT_TRUE(peer->Ended());
}

TEST_P(TcpServerTest, ASlowReaderGetsEveryRecordOnceAndInOrder) {
    auto peer = Identified(port, {0}, 10000);
    ASSERT_NE(peer, nullptr);
    const auto record = RecordOf(10000);
    constexpr int kMessages = 2500;
    for (int i = 0; i < kMessages; ++i) {
        auto body = System::NewByteArray(std::vector<uint8_t>(5000, static_cast<uint8_t>(i)));
        (*body)[0] = static_cast<uint8_t>(i >> 8);
        server->Core().SendRT(record, 12, body);
    }
    // Nothing is read until the server holds bytes the socket did not take.
    ASSERT_TRUE(
        Eventually([&] { return record->tcpRPCModels.Count() == 0 && server->PendingOf(record) > 0; }));
    int next = 0;
    while (next < kMessages) {
        const auto frame = peer->ReadFrame();
        ASSERT_TRUE(frame) << "after " << next << " messages";
        for (const auto& r : Records(*frame)) {
            ASSERT_EQ(r.body.size(), 5000u);
            ASSERT_EQ(r.body[0], static_cast<uint8_t>(next >> 8));
            ASSERT_EQ(r.body[1], static_cast<uint8_t>(next)) << "message " << next;
            ++next;
        }
    }
    EXPECT_EQ(next, kMessages);
}

TEST_P(TcpServerTest, AClientThatDoesNotReadIsDroppedOnceItsPendingOutputPassesTheBound) {
    server->SetPendingLimit(256 * 1024);
    auto peer = Identified(port, {0}, 10000);
    ASSERT_NE(peer, nullptr);
    const auto record = RecordOf(10000);
    for (int i = 0; i < 4000 && server->Core().UIDClients.ContainsKey(10000); ++i)
        server->Core().SendRT(record, 12, System::NewByteArray(std::vector<uint8_t>(5000, 1)));
    ASSERT_TRUE(Eventually([&] { return !server->Core().UIDClients.ContainsKey(10000); }));
    EXPECT_EQ(log.Count("发送缓冲列表已经超出限制!"), 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, TcpServerTest, ::testing::Values(Kind::Polling, Kind::Async),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace Net::Server::Testing
