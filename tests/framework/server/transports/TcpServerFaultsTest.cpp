// Both TCP servers holding more clients than they serve, and clients failing them: the waiting line as
// bare peers read it off the wire (positions, the refusal, admission in order as served clients leave),
// and the records of clients that die mid-frame or stop reading freed with their user ids and
// descriptors, while another client goes on being served.

#include <dirent.h>
#include <sys/socket.h>

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/TcpServerFixture.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using Records = std::vector<WireRecord>;

// The records of the frames `peer` reads until it has `count` of them (fewer when the stream ended or
// the bound passed).
Records ReadRecords(RawPeer& peer, size_t count) {
    Records records;
    while (records.size() < count) {
        const auto frame = peer.ReadFrame();
        if (!frame) break;
        for (auto& record : RecordsOf(*frame, 5)) records.push_back(std::move(record));
    }
    return records;
}

Bytes IdentifyBody(uint8_t uidLow) {
    return {2, uidLow, 0x27, 0, 0, 0, 0, 1, 1};
}

int OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

class TcpServerFaultsTest : public TcpServerTest {};

TEST_P(TcpServerFaultsTest, TheWaitingLineIsReadOffTheWireAndServedClientsLeavingAdmitItInOrder) {
    server->Core().OnlineLimit = 2;
    server->Core().LineUp = 3;
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<Records> heard;
    // Peers 0 and 1 are served, 2 and 3 wait with positions 1 and 2, peer 4 (the fifth) is refused.
    constexpr size_t expected[] = {1, 1, 2, 2, 2};
    for (size_t i = 0; i < 5; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port));
        peers[i]->Send({0});
        heard.push_back(ReadRecords(*peers[i], expected[i]));
        ASSERT_EQ(heard[i].size(), expected[i]) << "peer " << i;
        EXPECT_EQ(heard[i][0],
                  (WireRecord{'J', NetCmd::Identify, IdentifyBody(static_cast<uint8_t>(0x10 + i))}));
    }
    EXPECT_EQ(heard[2][1], (WireRecord{'J', NetCmd::QueueUp, {1, 1, 1, 1}}));
    EXPECT_EQ(heard[3][1], (WireRecord{'J', NetCmd::QueueUp, {1, 2, 1, 2}}));
    EXPECT_EQ(heard[4][1], (WireRecord{'J', NetCmd::ServerFull, {}}));

    // A waiting peer's request is answered with its notice again and has no effect.
    peers[3]->Send(TcpFrame(Raw(NetCmd::OtherCmd, {1})));
    EXPECT_EQ(ReadRecords(*peers[3], 1), (Records{{'J', NetCmd::QueueUp, {1, 2, 1, 2}}}));

    // Served peers leave (the Disconnect command) in turn: the line moves up in order, each admission
    // told to its own peer only.
    for (const auto& [leaving, next] : {std::pair{1, 2}, std::pair{0, 3}}) {
        peers[leaving]->Send(TcpFrame(Raw(NetCmd::Disconnect, {})));
        EXPECT_TRUE(peers[leaving]->Ended());
        EXPECT_EQ(ReadRecords(*peers[next], 1), (Records{{'J', NetCmd::QueueCancellation, {}}}));
    }
    EXPECT_EQ(server->Core().QueueUp.Count(), 0);
    EXPECT_EQ(server->Core().AllClients.Count(), 3u);
    // The admitted peer logs in with its next request: the identify reply now names its player id.
    peers[3]->Send(TcpFrame(Raw(NetCmd::OtherCmd, {1})));
    const auto login = ReadRecords(*peers[3], 1);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].cmd, NetCmd::Identify);
    EXPECT_TRUE(Eventually([&] { return server->Core().Players.Count() == 1; }));
}

// How a client fails its server.
enum class Fault { ResetMidFrame, CloseMidFrame, StopsReading };

TEST_P(TcpServerFaultsTest, AFailedClientsRecordDescriptorAndUserIdAreFreedWhileAnotherIsServed) {
    for (const Fault fault : {Fault::ResetMidFrame, Fault::CloseMidFrame, Fault::StopsReading}) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
        // A fresh server for each case, so the user ids start again at 10000.
        server.reset();
        server = MakeServer(GetParam());
        server->Core().Start(0);
        port = server->LocalPort();
        // Taken at accept: a client that does not read is dropped once 256 KiB wait for it.
        server->SetPendingLimit(256 * 1024);
        const int lost = log.Count("连接中断!");
        const int descriptors = OpenDescriptors();
        // A peer identified as `uid`, and the server's record of it.
        const auto identified = [&](int32_t uid) {
            auto peer = std::make_unique<RawPeer>(port);
            peer->Send({0});
            const bool replied = ReadRecords(*peer, 1).size() == 1;
            return std::pair{std::move(peer), replied ? RecordOf(uid) : nullptr};
        };
        auto [steady, steadyRecord] = identified(10000);
        ASSERT_NE(steadyRecord, nullptr);
        const int withSteady = OpenDescriptors();
        auto [failing, record] = identified(10001);
        ASSERT_NE(record, nullptr);
        if (fault == Fault::StopsReading) {
            for (int i = 0; i < 4000 && server->Core().UIDClients.ContainsKey(10001); ++i)
                server->Core().SendRT(record, 12, System::NewByteArray(std::vector<uint8_t>(5000, 1)));
        } else {
            const Bytes frame = TcpFrame(Raw(NetCmd::OtherCmd, Bytes(64, 7)));
            failing->Send(Bytes(frame.begin(), frame.begin() + 20));
            if (fault == Fault::ResetMidFrame) {
                const linger abort{1, 0};
                setsockopt(failing->socket.native_handle(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            }
            failing.reset();
            // The lost record waits for its client's return until the reconnection deadline.
            ASSERT_TRUE(Eventually([&] { return log.Count("连接中断!") == lost + 1; }));
            EXPECT_TRUE(server->Core().UIDClients.ContainsKey(10001));
            clock->Advance(server->Core().ReconnectionTimeout);
        }
        // Removal ends with the user id going back for reuse.
        ASSERT_TRUE(Eventually([&] { return server->Core().UserIDStack.Count() == 1; }));
        EXPECT_FALSE(server->Core().UIDClients.ContainsKey(10001));
        EXPECT_EQ(server->Core().AllClients.Count(), 1u);
        failing.reset();
        EXPECT_TRUE(Eventually([&] { return OpenDescriptors() == withSteady; }));

        // The other client is served as before, and the next one takes the freed user id.
        server->Core().SendRT(steadyRecord, 12, System::NewByteArray({7}));
        EXPECT_EQ(ReadRecords(*steady, 1), (Records{{'J', 12, {7}}}));
        auto next = std::make_unique<RawPeer>(port);
        next->Send({0});
        EXPECT_EQ(ReadRecords(*next, 1), (Records{{'J', NetCmd::Identify, IdentifyBody(0x11)}}));
        for (RawPeer* leaving : {steady.get(), next.get()}) {
            leaving->Send(TcpFrame(Raw(NetCmd::Disconnect, {})));
            EXPECT_TRUE(leaving->Ended());
        }
        steady.reset();
        next.reset();
        EXPECT_TRUE(Eventually([&] { return server->Core().AllClients.Count() == 0; }));
        EXPECT_TRUE(Eventually([&] { return OpenDescriptors() == descriptors; }));
    }
}

// A refused client is told nothing more, but what it sends is read and dropped: its hang-up frees its
// record and its place, and once the served client leaves too an empty server serves the next one.
TEST_P(TcpServerFaultsTest, ARefusedClientsHangUpFreesItsRecord) {
    server->Core().OnlineLimit = 1;
    server->Core().LineUp = 1;
    RawPeer served(port);
    served.Send({0});
    ASSERT_EQ(ReadRecords(served, 1).size(), 1u);
    {
        RawPeer refused(port);
        refused.Send({0});
        const Records heard = ReadRecords(refused, 2);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].cmd, NetCmd::ServerFull);
        refused.Send(TcpFrame(Raw(NetCmd::OtherCmd, {1})));
        ASSERT_TRUE(Eventually([&] { return server->Core().AllClients.Count() == 2u; }));
    }
    ASSERT_TRUE(Eventually([&] { return server->Core().AllClients.Count() == 1u; }));
    served.Send(TcpFrame(Raw(NetCmd::Disconnect, {})));
    EXPECT_TRUE(served.Ended());
    ASSERT_TRUE(Eventually([&] { return server->Core().AllClients.Count() == 0u; }));
    RawPeer next(port);
    next.Send({0});
    const Records heard = ReadRecords(next, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].cmd, NetCmd::Identify);
    ASSERT_TRUE(Eventually([&] { return server->Core().AllClients.Count() == 1u; }));
    EXPECT_EQ(server->Core().AllClients.Values()[0]->QueueUpNo.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, TcpServerFaultsTest, ::testing::Values(Kind::Polling, Kind::Async),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace Net::Server::Testing
