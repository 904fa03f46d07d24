// Both TCP servers resuming a lost record while hooks and other connections act on it: the resumption's
// hooks run outside the link's lock (a hook may send to the record at once or remove it), and the
// resumed record is filed under its new connection's address, so a later client from the old address
// and port is served and leaves the resumed record alone.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/TcpServerFixture.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using PlayerPtr = ServerCore::PlayerPtr;
using Hook = std::function<void(ServerCore&, const PlayerPtr&)>;

template <class Server>
class HookTcpServer : public Server {
public:
    HookTcpServer() {
        this->MaxThread = 2;
        this->SetTimer(&timer);
    }
    ~HookTcpServer() override { this->Close(); }
    void OnReconnecting(const PlayerPtr& client) override {
        Server::OnReconnecting(client);
        if (onReconnecting) onReconnecting(*this, client);
    }
    Hook onReconnecting;
    Event::TimerEvent timer;
};

struct Running {
    virtual ~Running() = default;
    virtual ServerCore& Core() = 0;
    virtual uint16_t Port() = 0;
    virtual void SetHook(Hook hook) = 0;
};
template <class Server>
struct RunningOf final : Running {
    HookTcpServer<Server> server;
    ServerCore& Core() override { return server; }
    uint16_t Port() override { return server.LocalPort(); }
    void SetHook(Hook hook) override { server.onReconnecting = std::move(hook); }
};

// The records of the frames `peer` reads until it has `count` of them (fewer when the stream ended).
std::vector<WireRecord> ReadRecords(RawPeer& peer, size_t count) {
    std::vector<WireRecord> records;
    while (records.size() < count) {
        const auto frame = peer.ReadFrame();
        if (!frame) break;
        for (auto& record : RecordsOf(*frame, 5)) records.push_back(std::move(record));
    }
    return records;
}

std::optional<uint32_t> UidOf(const std::vector<WireRecord>& records) {
    if (records.empty() || records[0].cmd != NetCmd::Identify) return std::nullopt;
    uint32_t uid = 0;
    for (size_t i = 0; i < records[0].body[0]; ++i)
        uid |= static_cast<uint32_t>(records[0].body[1 + i]) << (8 * i);
    return uid;
}

std::optional<uint32_t> IdentifiedUid(RawPeer& peer, const Bytes& request) {
    peer.Send(request);
    return UidOf(ReadRecords(peer, 1));
}

class TcpRecordOwnershipTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Polling)
            running = std::make_unique<RunningOf<TcpServer<>>>();
        else
            running = std::make_unique<RunningOf<TcpServerIocp<>>>();
        running->Core().Start(0);
        port = running->Port();
        ASSERT_NE(port, 0);
    }
    // A peer identified as 10000 whose connection then breaks; the record waits for it.
    PlayerPtr LostRecord(uint16_t& fromPort) {
        RawPeer first(port);
        fromPort = first.socket.local_endpoint().port();
        EXPECT_EQ(IdentifiedUid(first, {0}), 10000u);
        PlayerPtr record;
        EXPECT_TRUE(Eventually([&] { return running->Core().UIDClients.TryGetValue(10000, record); }));
        first.socket.set_option(asio::socket_base::linger(true, 0));
        first.socket.close();
        EXPECT_TRUE(Eventually([&] { return log.Count("连接中断!") == 1; }));
        return record;
    }

    platform::ScopedManualClock clock{1'000'000};
    LogCapture log;
    std::unique_ptr<Running> running;
    uint16_t port = 0;
};

// The hook sends to the resumed record at once, or removes it: neither waits on the link's lock.
TEST_P(TcpRecordOwnershipTest, AResumptionHookMaySendToTheRecordAtOnceOrRemoveIt) {
    uint16_t fromPort = 0;
    const PlayerPtr record = LostRecord(fromPort);
    running->SetHook([](ServerCore& core, const PlayerPtr& client) {
        core.SendRT(client, 12, System::NewByteArray({7}));
        core.SendDirect(client);
    });
    RawPeer again(port);
    again.Send({2, 0x10, 0x27});
    const auto records = ReadRecords(again, 2);
    EXPECT_EQ(UidOf(records), 10000u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], (WireRecord{'J', 12, {7}}));

    again.socket.set_option(asio::socket_base::linger(true, 0));
    again.socket.close();
    ASSERT_TRUE(Eventually([&] { return log.Count("连接中断!") == 2; }))
        << ::testing::PrintToString(log.Lines());
    running->SetHook([](ServerCore& core, const PlayerPtr& client) { core.RemoveClient(client); });
    RawPeer last(port);
    last.Send({2, 0x10, 0x27});
    EXPECT_TRUE(last.Ended());
    EXPECT_TRUE(Eventually([&] { return record->isDispose.load(); }));
    EXPECT_FALSE(running->Core().UIDClients.ContainsKey(10000));
}

// The resumed record moves to its new address: the old address and port serve a new client.
TEST_P(TcpRecordOwnershipTest, AResumedRecordLeavesItsOldAddressToTheNextClient) {
    uint16_t fromPort = 0;
    const PlayerPtr record = LostRecord(fromPort);
    RawPeer again(port);
    ASSERT_EQ(IdentifiedUid(again, {2, 0x10, 0x27}), 10000u);
    EXPECT_EQ(record->RemoteEndPoint().port(), again.socket.local_endpoint().port());

    RawPeer fromOldPort(port, "127.0.0.1", fromPort);
    EXPECT_EQ(IdentifiedUid(fromOldPort, {0}), 10001u);
    EXPECT_FALSE(record->isDispose.load());
    EXPECT_EQ(running->Core().AllClients.Count(), 2u);
    EXPECT_EQ(log.Count("new connection closed"), 0);
}

INSTANTIATE_TEST_SUITE_P(BothServers, TcpRecordOwnershipTest, ::testing::Values(Kind::Polling, Kind::Async),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace Net::Server::Testing
