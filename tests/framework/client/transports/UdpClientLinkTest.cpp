// The datagram clients against a DatagramTestPeer over sockets on 127.0.0.1: the identify handshake over
// records, reliable calls and pushes carried by the kernel in ReliableTransport records (also through
// the lossy relay), a reconnection on a new socket, and handshakes that get no answer.

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <thread>

#include "tests/framework/client/transports/UdpClientFixture.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/UdpRelay.h"

namespace Net::Client::Testing {
namespace {

using platform::Boxed;
using Share::NetCmd;
using tessera::testsupport::Checksum64;
using tessera::testsupport::LinkProfile;
using tessera::testsupport::RecordBytes;
using tessera::testsupport::UdpRelay;
using Pars = ClientBase::CallPars;

constexpr uint16_t kCall = 311;

class UdpClientLinkTest : public UdpClientFixture {
protected:
    // Sends call kCall reliably with `arg`; its answers land in `answers`.
    void SendCall(int32_t arg) {
        client->SendRT(kCall, kCall, [this](const Pars& pars) { answers.push_back(pars); }, -1,
                       {Boxed::From(arg)});
    }
    static size_t ReliableCalls(const std::vector<DatagramTestPeer::Received>& records) {
        size_t n = 0;
        for (const auto& r : records) n += r.reliable && r.record.marker == 'D';
        return n;
    }

    std::vector<Pars> answers;
};

struct LossyCase {
    size_t kind;  // DatagramClientKinds()
    bool md5;
};

class DatagramClientOverLossyRelay : public UdpClientLinkTest,
                                     public ::testing::WithParamInterface<LossyCase> {};

// A quarter of the datagrams lost, a quarter duplicated and a quarter reordered, each way.
TEST_P(DatagramClientOverLossyRelay, ConnectsAndGetsTheAnswerOfASendRT) {
    Use(DatagramClientKinds()[GetParam().kind].make());
    client->SetMD5CRC(GetParam().md5);
    DatagramTestPeer::Options options;
    options.head = DatagramHead{GetParam().md5, client->Password};
    DatagramTestPeer peer(options);
    peer.Answer(kCall, {Boxed::From(int32_t{42}), Boxed::From(std::string("答复"))});
    LinkProfile lossy;
    lossy.loss = 0.25;
    lossy.duplicate = 0.25;
    lossy.reorder = 0.25;
    lossy.reorderDelayMs = 5;
    lossy.seed = 7;
    LinkProfile back = lossy;
    back.seed = 11;
    UdpRelay relay(lossy, back, peer.Endpoint());

    ASSERT_EQ(ConnectThrough(peer, relay.PortForA()), true);
    EXPECT_EQ(client->UID.load(), 1000);
    EXPECT_EQ(client->Identify(), "user1000");
    SendCall(7);
    ASSERT_TRUE(StepUntil(
        peer, [&] { return !answers.empty(); }, 60'000));
    ASSERT_EQ(answers[0].size(), 2u);
    EXPECT_EQ(answers[0][0].Get<int32_t>(), 42);
    EXPECT_EQ(answers[0][1].Get<std::string>(), "答复");

    // Whatever the relay duplicated or the kernels resent, the call reached the peer once and the
    // answer came once.
    StepUntil(
        peer, [] { return false; }, 3000);
    EXPECT_EQ(answers.size(), 1u);
    const auto records = peer.Records();
    EXPECT_EQ(ReliableCalls(records), 1u);
    for (const auto& r : records) {
        if (r.record.marker == 'D') {
            EXPECT_EQ(r.hash, kCall);
        }
    }
    EXPECT_GT(relay.Stats(tessera::testsupport::InProcessLink::A).lost, 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DatagramClientOverLossyRelay,
                         ::testing::Values(LossyCase{0, false}, LossyCase{1, true}), [](const auto& info) {
                             return DatagramClientKinds()[info.param.kind].name +
                                    (info.param.md5 ? "Md5" : "Crc");
                         });

// A push of 100 KiB in one package: delivered whole, with the kernel's progress on the main thread.
TEST_F(UdpClientLinkTest, AReliablePushArrivesWholeWithProgressOnTheMainThread) {
    DatagramTestPeer::Options options;
    options.flow = Share::FlowControlMode::Quick;
    DatagramTestPeer peer(options);
    const auto mainThread = std::this_thread::get_id();
    int reports = 0;
    bool offThread = false;
    client->SetOnRevdRTProgress([&](const Share::RTProgress&) {
        ++reports;
        offThread |= std::this_thread::get_id() != mainThread;
    });
    std::vector<Bytes> pushes;
    client->OnReceiveDataHandle.Add([&](const RPCModel& m) {
        if (m.cmd == NetCmd::OtherCmd)
            pushes.emplace_back(m.buffer->begin() + m.index, m.buffer->begin() + m.index + m.count);
    });
    ASSERT_EQ(ConnectThrough(peer, peer.Port()), true);

    Bytes payload(100 * 1024);
    tessera::testsupport::SeededRandom random(3);
    for (auto& b : payload) b = static_cast<uint8_t>(random.Next());
    peer.Send(peer.LatestSession(), RecordBytes('J', NetCmd::OtherCmd, payload), true);
    ASSERT_TRUE(StepUntil(
        peer, [&] { return !pushes.empty(); }, 30'000));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(Checksum64(pushes[0].data(), pushes[0].size()), Checksum64(payload.data(), payload.size()));
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(offThread);

    // A first-time connection's close tells the server at once.
    client->Close(false, 0);
    EXPECT_TRUE(
        peer.WaitFor([](const auto& records) { return records.back().record.cmd == NetCmd::Disconnect; }));
}

// The peer's hook answers what the script does not: here a ping, echoed as its answer.
TEST_F(UdpClientLinkTest, APeerHookAnswersAPingOverDatagrams) {
    DatagramTestPeer::Options options;
    options.onRecord = [](DatagramTestPeer& self, const DatagramTestPeer::Received& r) {
        if (r.record.cmd == NetCmd::Ping)
            self.Send(r.session, RecordBytes('J', NetCmd::PingCallback, r.record.payload), r.reliable);
    };
    DatagramTestPeer peer(options);
    std::vector<uint32_t> delays;
    client->OnPingCallback.Add([&](uint32_t delay) { delays.push_back(delay); });
    ASSERT_EQ(ConnectThrough(peer, peer.Port()), true);

    const uint32_t sent = platform::Clock::TickCount();
    client->Send(NetCmd::Ping,
                 System::NewByteArray({static_cast<uint8_t>(sent), static_cast<uint8_t>(sent >> 8),
                                       static_cast<uint8_t>(sent >> 16), static_cast<uint8_t>(sent >> 24)}));
    ASSERT_TRUE(StepUntil(
        peer, [&] { return !delays.empty(); }, 5000));
    // Sent by the first step's send job, 100 ms after `sent`; answered by the time the steps stopped.
    EXPECT_GE(delays[0], 100u);
    EXPECT_LE(delays[0], platform::Clock::TickCount() - sent);
}

// After a lost link the client reconnects from a new socket, which the server meets with a new kernel:
// the client's kernel must start from package 0 again, or no reliable message would ever be delivered.
TEST_F(UdpClientLinkTest, AReconnectedClientStartsANewKernelConversation) {
    DatagramTestPeer peer;
    peer.Answer(kCall, {Boxed::From(int32_t{1})});
    ASSERT_EQ(ConnectThrough(peer, peer.Port()), true);
    SendCall(1);
    ASSERT_TRUE(StepUntil(
        peer, [&] { return answers.size() == 1; }, 10'000));
    const int first = peer.LatestSession();

    client->Disconnect(false);
    ASSERT_TRUE(StepUntil(
        peer, [&] { return client->GetNetworkState() == NetworkState::Reconnect; }, 30'000));
    EXPECT_NE(peer.LatestSession(), first);
    EXPECT_EQ(peer.IdentifyRequests().back(), 1000u) << "the old user id is asked for";
    SendCall(2);
    ASSERT_TRUE(StepUntil(
        peer, [&] { return answers.size() == 2; }, 10'000));
}

// A server that never answers, and a port where nobody listens (the ICMP report loses a datagram, no
// more): the identify request repeats every second and the connect fails after 8000 ms.
TEST_F(UdpClientLinkTest, AHandshakeWithoutAnswerRunsToItsTimeOut) {
    DatagramTestPeer::Options silent;
    silent.answerIdentify = false;
    DatagramTestPeer peer(silent);
    uint16_t closedPort = 0;
    {
        asio::io_context io;
        asio::ip::udp::socket probe(io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0));
        closedPort = probe.local_endpoint().port();
    }
    for (const uint16_t port : {peer.Port(), closedPort}) {
        SCOPED_TRACE(port == closedPort ? "closed port" : "silent server");
        Use(std::make_unique<UdpClient>(true));
        const uint64_t start = clock->Milliseconds();
        EXPECT_EQ(ConnectThrough(peer, port), false);
        EXPECT_GE(clock->Milliseconds() - start, 8000u);
    }
    EXPECT_EQ(errors.Count("uid赋值失败!"), 2);
    // At most one request per second of the 8000 ms (fewer when the handshake's thread lags the clock).
    const auto requests = peer.IdentifyRequests();
    EXPECT_GE(requests.size(), 2u);
    EXPECT_LE(requests.size(), 9u);
}

}  // namespace
}  // namespace Net::Client::Testing
