#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/client/transports/TcpTransport.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpClientFixture.h"
#include "tests/framework/client/TcpTestPeer.h"

namespace Net::Client::Testing {
namespace {

class TcpClientTest : public TcpClientFixture {
protected:
    void SetUp() override {
        TcpClientFixture::SetUp();
        client->OnReceiveDataHandle.Add([this](const RPCModel& m) {
            received.emplace_back(m.buffer->begin() + m.index, m.buffer->begin() + m.index + m.count);
        });
    }
    // Connects and answers the identify request (PreUserId alone, without a frame head) with `uid`,
    // the reply split inside its head.
    bool ConnectAndIdentify(uint32_t uid) {
        return TcpClientFixture::ConnectAndIdentify(peer, uid, Bytes{2, 0x34, 0x12}, 3);
    }

    TcpPeer peer;
    std::vector<Bytes> received;
};

TEST_F(TcpClientTest, DefaultsAndHeadSize) {
    EXPECT_EQ(client->frame(), 5);
    EXPECT_EQ(client->HeartInterval(), 600000);
    EXPECT_EQ(client->HeartLimit(), 2);
    EXPECT_TRUE(client->UseMainThread);
    client->SetMD5CRC(true);
    EXPECT_EQ(client->frame(), 21);
    client->SetMD5CRC(false);
    EXPECT_EQ(client->frame(), 5);
}

TEST_F(TcpClientTest, ConnectsIdentifiesAndMovesBytesBothWays) {
    client->PreUserId.store(0x1234);
    ASSERT_TRUE(ConnectAndIdentify(77));
    EXPECT_EQ(client->UID.load(), 77);
    EXPECT_TRUE(client->Connected.load());

    client->Send(NetCmd::OtherCmd, System::NewByteArray(Bytes{1, 2, 3}));
    client->SendDirect();
    auto body = peer.ReadFrame();
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, Raw(NetCmd::OtherCmd, {1, 2, 3}));

    // Two frames in one write, then one cut inside its body.
    const Bytes third = Frame(Raw(NetCmd::OtherCmd, {7, 8, 9, 10}));
    peer.Write(Join({Frame(Raw(NetCmd::OtherCmd, {5})), Frame(Raw(NetCmd::OtherCmd, {6})),
                     Bytes(third.begin(), third.begin() + 8)}));
    peer.Write(Bytes(third.begin() + 8, third.end()));
    ASSERT_TRUE(WaitUntil([&] {
        client->NetworkTick();
        return received.size() >= 3;
    }));
    EXPECT_EQ(received, (std::vector<Bytes>{{5}, {6}, {7, 8, 9, 10}}));
}

TEST_F(TcpClientTest, PeerCloseIsConnectionLost) {
    client->PreUserId.store(0x1234);
    int lost = 0;
    client->OnConnectLostHandle.Add([&] { ++lost; });
    ASSERT_TRUE(ConnectAndIdentify(5));
    peer.Close();
    // The state is stored just before the flag is cleared: wait for both.
    ASSERT_TRUE(WaitUntil(
        [&] { return client->GetNetworkState() == NetworkState::ConnectLost && !client->Connected.load(); }));
    ASSERT_TRUE(WaitUntil([&] {
        client->NetworkTick();
        return lost == 1;
    }));
}

TEST_F(TcpClientTest, ABadFrameHeadEndsTheLink) {
    client->PreUserId.store(0x1234);
    ASSERT_TRUE(ConnectAndIdentify(5));
    Bytes bad = Frame(Raw(NetCmd::OtherCmd, {1}));
    bad[4] ^= 0xFF;
    peer.Write(Join({bad, Frame(Raw(NetCmd::OtherCmd, {2}))}));
    ASSERT_TRUE(WaitUntil([&] { return client->GetNetworkState() == NetworkState::ConnectLost; }));
    EXPECT_EQ(errors.Count("[5]CRC校验失败!"), 1);
    client->NetworkTick();
    EXPECT_TRUE(received.empty());
}

TEST_F(TcpClientTest, PeerClosingDuringTheHandshakeFailsAtOnce) {
    auto done = client->Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(peer.Read(1));
    peer.Close();
    EXPECT_EQ(Finish(done), false);
    EXPECT_TRUE(errors.WaitFor("连接错误:"));
    EXPECT_FALSE(client->Client());
}

TEST_F(TcpClientTest, ConnectToAClosedPortFails) {
    uint16_t port = 0;
    {
        TcpPeer gone;
        port = gone.Port();
    }
    bool reported = true;
    auto done = client->Connect("127.0.0.1", port, [&](bool ok) { reported = ok; });
    EXPECT_EQ(Finish(done), false);
    EXPECT_FALSE(reported);  // the result ran before the task completed
    EXPECT_TRUE(errors.WaitFor("连接错误:"));
    EXPECT_FALSE(client->Connected.load());
    EXPECT_FALSE(client->Client());
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectFailed);
}

TEST_F(TcpClientTest, SendsAreFramedWithTheDigestWhenMd5IsOn) {
    client->SetMD5CRC(true);
    client->PreUserId.store(0x1234);
    auto done = client->Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(peer.Read(3));
    peer.Write(Frame(IdentifyReply(9, "id"), true));
    ASSERT_EQ(Finish(done), true);

    client->Send(NetCmd::OtherCmd, System::NewByteArray(Bytes{4, 5}));
    client->SendDirect();
    auto head = peer.Read(21);
    ASSERT_TRUE(head);
    const Bytes record = Raw(NetCmd::OtherCmd, {4, 5});
    const Bytes expected = Frame(record, true);
    EXPECT_EQ(*head, Bytes(expected.begin(), expected.begin() + 21));
    EXPECT_EQ(peer.Read(record.size()), record);
}

// Reassembly, fed straight into the parser as the socket's reads.
struct SplitCase {
    const char* name;
    std::vector<Bytes> reads;
    std::vector<Bytes> delivered;
    size_t held;
};

TEST_F(TcpClientTest, ReassemblyTable) {
    const Bytes a = Frame(Raw(NetCmd::OtherCmd, {1, 2}));
    const Bytes b = Frame(Raw(NetCmd::OtherCmd, {3}));
    const Bytes empty = Frame({});
    const std::vector<SplitCase> cases = {
        {"several frames in one read", {Join({a, b, a})}, {{1, 2}, {3}, {1, 2}}, 0},
        {"head split after 1 byte",
         {Bytes(a.begin(), a.begin() + 1), Bytes(a.begin() + 1, a.end())},
         {{1, 2}},
         0},
        {"head split after 4 bytes",
         {Bytes(a.begin(), a.begin() + 4), Bytes(a.begin() + 4, a.end())},
         {{1, 2}},
         0},
        {"body split", {Bytes(a.begin(), a.begin() + 7), Bytes(a.begin() + 7, a.end())}, {{1, 2}}, 0},
        {"byte by byte",
         [&] {
             std::vector<Bytes> r;
             for (uint8_t x : a) r.push_back({x});
             return r;
         }(),
         {{1, 2}},
         0},
        {"empty body between frames", {Join({a, empty, b})}, {{1, 2}, {3}}, 0},
        {"frame then a partial head", {Join({a, Bytes(b.begin(), b.begin() + 2)})}, {{1, 2}}, 2},
        {"frame then a partial body", {Join({a, Bytes(b.begin(), b.begin() + 6)})}, {{1, 2}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        client->Close(false, 0);
        for (const auto& r : c.reads) Feed(r);
        client->NetworkTick();
        EXPECT_EQ(received, c.delivered);
        EXPECT_EQ(client->HeldBytes(), c.held);
    }
}

TEST_F(TcpClientTest, PackageSizeBoundaryAndBadHeads) {
    client->PackageSize = 5;
    const Bytes fits = Frame(Raw(NetCmd::OtherCmd, {1}));  // body: 'J', cmd, length 01 01, payload
    ASSERT_EQ(fits.size(), 10u);
    Feed(fits);
    client->NetworkTick();
    EXPECT_EQ(received, (std::vector<Bytes>{{1}}));

    // One byte over the limit breaks the stream: the rest of the read and later reads are dropped.
    received.clear();
    Feed(Join({Frame(Raw(NetCmd::OtherCmd, {1, 2})), fits}));
    Feed(fits);
    client->NetworkTick();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(errors.Count("数据被拦截修改或数据量太大: size:6"), 1);

    // A bad checksum after a reset.
    client->Close(false, 0);
    Bytes bad = fits;
    bad[4] ^= 0xFF;
    Feed(Join({bad, fits}));
    client->NetworkTick();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(errors.Count("CRC校验失败!"), 1);
    EXPECT_EQ(client->HeldBytes(), 0u);
}

TEST_F(TcpClientTest, Md5FramesAreHeldUntilTheDigestAndBodyArrive) {
    client->SetMD5CRC(true);
    const Bytes f = Frame(Raw(NetCmd::OtherCmd, {9}), true);
    ASSERT_EQ(f.size(), 21u + 5u);
    Feed(Bytes(f.begin(), f.begin() + 12));  // cut inside the digest
    EXPECT_EQ(client->HeldBytes(), 12u);
    Feed(Bytes(f.begin() + 12, f.end()));
    client->NetworkTick();
    EXPECT_EQ(received, (std::vector<Bytes>{{9}}));

    received.clear();
    Bytes forged = f;
    forged.back() ^= 1;
    Feed(forged);
    client->NetworkTick();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(errors.Count("MD5CRC校验失败!"), 1);
}

TEST_F(TcpClientTest, HeartbeatStartsAfterTheLimitAndNeverDeclaresLoss) {
    client->Connected.store(true);
    client->openClient.store(true);
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_TRUE(client->HeartHandler());
        EXPECT_EQ(client->rPCModels.Count(), std::max(0, tick - 2)) << "tick " << tick;
    }
    EXPECT_TRUE(client->Connected.load());
    client->Connected.store(false);
}

TEST_F(TcpClientTest, CloseOfAnUnconnectedClientQueuesNothing) {
    client->Close(false, 0);
    EXPECT_EQ(client->rtRPCModels.Count(), 0);
    EXPECT_EQ(client->GetNetworkState(), NetworkState::ConnectClosed);
    EXPECT_EQ(infos.Count("客户端已关闭！"), 1);
}

TEST_F(TcpClientTest, CloseSendsDisconnectToTheServer) {
    client->PreUserId.store(0x1234);
    ASSERT_TRUE(ConnectAndIdentify(3));
    client->Close(false, 0);
    auto body = peer.ReadFrame();
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, Raw(NetCmd::Disconnect, {}));
    EXPECT_EQ(client->UID.load(), 0);
    EXPECT_FALSE(client->Client());
}

// A transport that keeps bytes and can report a dead link, as a stream does, without being the TCP one:
// the client reaches both through the transport interface.
class KeepingTransport : public LoopbackTransport {
public:
    using LoopbackTransport::LoopbackTransport;
    size_t Pending() const override { return pending.load(); }
    bool Flush() override {
        flushes.fetch_add(1);
        pending.store(0);
        return true;
    }
    bool Broken() const override { return broken.load(); }

    std::atomic<size_t> pending{0};
    std::atomic<int> flushes{0};
    std::atomic<bool> broken{false};
};

TEST_F(TcpClientTest, KeptBytesAndABrokenLinkAreReadThroughTheTransportInterface) {
    auto link = std::make_shared<LoopbackLink>();
    auto transport = std::make_shared<KeepingTransport>(link);
    transport->broken.store(true);
    client->TransportFactory = [transport] { return transport; };
    auto done = client->Connect("127.0.0.1", 1);
    EXPECT_EQ(Finish(done), false);  // at once, not after the identify time-out
    EXPECT_EQ(errors.Count("the server closed the connection"), 1);

    transport->broken.store(false);
    transport->pending.store(3);
    client->Connected.store(true);
    client->openClient.store(true);
    struct Attach : TcpClient {
        static void To(TcpClient& c, std::shared_ptr<IClientTransport> t) {
            (c.*&Attach::SetClient)(std::move(t));
        }
    };
    Attach::To(*client, transport);
    client->SendRTDataHandle();
    EXPECT_EQ(transport->flushes.load(), 1);
    client->Connected.store(false);
}

// A bare transport connected to the peer.
bool ConnectToPeer(TcpTransport& transport, TcpPeer& peer) {
    transport.Connect("127.0.0.1", peer.Port(), -1);
    return peer.Accept();
}

// A Poll of a minute on another thread, once it waits (invalid when it does not begin to).
std::future<bool> WaitingPoll(TcpTransport& transport) {
    auto waiting = std::async(std::launch::async, [&transport] { return transport.Poll(60'000'000); });
    if (!WaitUntil([&] { return transport.PollWaiting(); })) return {};
    return waiting;
}

// A poll waiting on another thread ends when interrupted, and an interrupt that comes first ends the next
// poll; neither eats data that is there.
TEST_F(TcpClientTest, AnInterruptEndsAWaitingPollAndLeavesTheDataForTheNext) {
    TcpTransport transport;
    ASSERT_TRUE(transport.Interruptible());
    ASSERT_TRUE(ConnectToPeer(transport, peer));
    constexpr int32_t kMinute = 60'000'000;
    auto waiting = std::async(std::launch::async, [&] { return transport.Poll(kMinute); });
    transport.Interrupt();
    ASSERT_EQ(waiting.wait_for(kWait), std::future_status::ready);
    EXPECT_FALSE(waiting.get());

    transport.Interrupt();
    auto early = std::async(std::launch::async, [&] { return transport.Poll(kMinute); });
    ASSERT_EQ(early.wait_for(kWait), std::future_status::ready);
    EXPECT_FALSE(early.get());

    peer.Write(Bytes{9});
    EXPECT_TRUE(transport.Poll(kMinute));
    uint8_t byte = 0;
    EXPECT_EQ(transport.Receive(&byte, 1), 1);
    EXPECT_EQ(byte, 9);
}

// Bytes sent while a receiver waits in Poll are left to that receiver, which writes them when woken:
// they reach the peer whole and in order, behind bytes kept before them.
TEST_F(TcpClientTest, BytesSentBesideAWaitingPollAreWrittenByThePollingThread) {
    TcpTransport transport;
    ASSERT_TRUE(ConnectToPeer(transport, peer));
    auto waiting = WaitingPoll(transport);
    ASSERT_TRUE(waiting.valid());
    const Bytes first{1, 2, 3};
    const Bytes second{4, 5};
    transport.Send(first.data(), static_cast<int32_t>(first.size()));
    transport.Send(second.data(), static_cast<int32_t>(second.size()));
    EXPECT_EQ(peer.Read(5), (Bytes{1, 2, 3, 4, 5}));
    ASSERT_EQ(waiting.wait_for(kWait), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    EXPECT_EQ(transport.Pending(), 0u);
}

// A disconnect right behind a send (the client's Disconnect sends its notice and then shuts the link
// down) still delivers the bytes left to a waiting receiver, and that receiver's poll ends without an
// error to report.
TEST_F(TcpClientTest, ADisconnectRightBehindASendStillDeliversTheBytesLeftToAWaitingPoll) {
    TcpTransport transport;
    ASSERT_TRUE(ConnectToPeer(transport, peer));
    auto waiting = WaitingPoll(transport);
    ASSERT_TRUE(waiting.valid());
    const Bytes notice = Frame(Raw(NetCmd::Disconnect, {}));
    transport.Send(notice.data(), static_cast<int32_t>(notice.size()));
    transport.Disconnect(false);
    EXPECT_EQ(peer.Read(notice.size()), notice);
    ASSERT_EQ(waiting.wait_for(kWait), std::future_status::ready);
    EXPECT_NO_THROW(waiting.get());
}

// The idle receive thread of a TCP client waits in one long poll (not one per millisecond), which Close
// interrupts: the thread is gone once Close returns.
class PollRecordingTransport : public TcpTransport {
public:
    bool Poll(int32_t microseconds) override {
        if (microseconds >= 1'000'000) waitingLong.fetch_add(1);
        const bool ready = TcpTransport::Poll(microseconds);
        if (microseconds >= 1'000'000) waitingLong.fetch_sub(1);
        return ready;
    }
    std::atomic<int> waitingLong{0};
};

TEST_F(TcpClientTest, TheIdleReceiveThreadWaitsInOneLongPollThatCloseInterrupts) {
    std::shared_ptr<PollRecordingTransport> transport;
    client->TransportFactory = [&transport] {
        transport = std::make_shared<PollRecordingTransport>();
        return transport;
    };
    client->PreUserId.store(0x1234);
    ASSERT_TRUE(ConnectAndIdentify(78));
    ASSERT_TRUE(WaitUntil([&] { return transport->waitingLong.load() == 1; }));
    EXPECT_TRUE(client->HasThread("ReceiveHandle"));
    peer.Write(Frame(Raw(NetCmd::OtherCmd, {4})));
    ASSERT_TRUE(WaitUntil([&] {
        client->NetworkTick();
        return received.size() == 1;
    }));
    client->Close(false, 0);
    EXPECT_EQ(transport->waitingLong.load(), 0);
    EXPECT_FALSE(client->HasThread("ReceiveHandle"));
}

}  // namespace
}  // namespace Net::Client::Testing
