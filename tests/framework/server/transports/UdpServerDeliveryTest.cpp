// What crosses the wire between the project's datagram clients and servers: reliable messages in both
// directions exact and in order through the lossy relay (loss, duplication and reordering each way),
// and the size limits of one datagram (65506 bytes go out, 65507 are refused, a bare head is not sent).

#include <gtest/gtest.h>

#include <poll.h>

#include <cstring>
#include <mutex>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/transports/UdpServerFixture.h"
#include "tests/support/UdpRelay.h"

namespace Net::Server::Testing {
namespace {

using Share::NetCmd;
using tessera::testsupport::LinkProfile;
using tessera::testsupport::UdpRelay;

// `server` and `client` are indexes into DatagramServerKinds() and DatagramClientKinds(). `loss`
// is a probability from 0 to 1 and serves as the duplication rate as well.
struct LossyCase {
    size_t server;
    size_t client;
    double loss;
};

class UdpServerLossyTest : public UdpServerFixture, public ::testing::WithParamInterface<LossyCase> {};

// The client sends numbered messages through the relay, and the server notes each number and sends
// it back. Both lists must then equal 0 to 239, so one run checks both directions.
TEST_P(UdpServerLossyTest, ReliableMessagesArriveExactlyAndInOrderBothWays) {
    // Enough batches that even the 10 % link loses datagrams each run, however the kernel packs them.
    constexpr uint32_t kMessages = 240;
    // Guards atServer, which the server's handler fills while the test waits on its size.
    std::mutex mutex;
    std::vector<uint32_t> atServer;
    // Assigned before StartServer, so that the RTO and the handler are in place before the first
    // message.
    configure = [&](DatagramServer& s) {
        s.RTO = 200;
        s.OnRevdBufferHandle.Add([&](const ServerCore::PlayerPtr& c, const Share::RPCModel& model) {
            // Only four-byte OtherCmd messages belong to the test; other traffic must not enter
            // the lists.
            if (model.cmd != NetCmd::OtherCmd || model.count != 4) return;
            const uint8_t* at = model.buffer->data() + model.index;
            {
                std::lock_guard lock(mutex);
                atServer.push_back(NumberOf(at));
            }
            // The echo is sent after the lock's block has ended, so the mutex is not held while
            // sending. The four bytes are copied into an array of their own.
            s.SendRT(c, System::NewByteArray(std::vector<uint8_t>(at, at + 4)));
        });
    };
    StartServer(DatagramServerKinds()[GetParam().server]);
    MakeClient(DatagramClientKinds()[GetParam().client]);
    std::vector<uint32_t> atClient;
    client->OnReceiveDataHandle.Add([&](const Client::RPCModel& m) {
        if (m.cmd == NetCmd::OtherCmd && m.count == 4)
            atClient.push_back(NumberOf(m.buffer->data() + m.index));
    });
    LinkProfile lossy;
    lossy.loss = GetParam().loss;
    lossy.duplicate = GetParam().loss;
    lossy.reorder = 0.1;
    lossy.reorderDelayMs = 5;
    lossy.seed = 5;
    LinkProfile reverse = lossy;
    // A seed of its own keeps this direction from repeating the losses of the other one.
    reverse.seed = 9;
    // The relay needs the server's port, so the server has to be running already. The client
    // connects to the relay's port, never to the server directly.
    UdpRelay relay(lossy, reverse,
                   asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), server->LocalPort()));

    ASSERT_EQ(Connect(relay.PortForA()), true);
    ASSERT_TRUE(LogIn());
    for (uint32_t n = 0; n < kMessages; ++n) {
        client->SendRT(System::NewByteArray(Numbered(n)));
        // A step after every eighth message (n = 7, 15, ...) splits the 240 messages into 30
        // batches, so they do not all leave in one burst.
        if (n % 8 == 7) Step(50);
    }
    ASSERT_TRUE(StepUntil(
        [&] {
            std::lock_guard lock(mutex);
            // With >= the wait also ends when too many messages arrive; the comparison below then
            // fails on the surplus.
            return atServer.size() >= kMessages && atClient.size() >= kMessages;
        },
        180'000));
    std::vector<uint32_t> expected(kMessages);
    for (uint32_t n = 0; n < kMessages; ++n) expected[n] = n;
    {
        std::lock_guard lock(mutex);
        // Comparing whole lists finds a missing, repeated or misplaced number alike.
        EXPECT_EQ(atServer, expected);
    }
    EXPECT_EQ(atClient, expected);
    // Duplicated login datagrams must not have made a second client.
    EXPECT_EQ(server->AllClients.Count(), 1u);
    // The link did lose and duplicate.
    const auto there = relay.Stats(tessera::testsupport::InProcessLink::Side::A);
    const auto back = relay.Stats(tessera::testsupport::InProcessLink::Side::B);
    // Without these the test could pass over a link that disturbed nothing. The sums let either
    // direction supply the disturbance.
    EXPECT_GT(there.lost + back.lost, 0u);
    EXPECT_GT(there.duplicated + back.duplicated, 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, UdpServerLossyTest,
                         ::testing::Values(LossyCase{0, 0, 0.10}, LossyCase{1, 1, 0.25},
                                           LossyCase{2, 0, 0.25}),
                         [](const auto& info) {
                             // The loss becomes a whole percentage in the test's name, 0.25 giving
                             // 25, because a name may not contain a point.
                             return DatagramServerKinds()[info.param.server].name + "_" +
                                    DatagramClientKinds()[info.param.client].name + "_" +
                                    std::to_string(static_cast<int>(info.param.loss * 100));
                         });

class UdpServerDatagramSizeTest : public UdpServerFixture, public ::testing::WithParamInterface<size_t> {};

TEST_P(UdpServerDatagramSizeTest, TheLargestDatagramGoesOutAndOneByteMoreIsRefused) {
    StartServer(DatagramServerKinds()[GetParam()]);
    // The asynchronous server's receive is running before any client arrives.
    EXPECT_EQ(server->ServerArgs != nullptr, !DatagramServerKinds()[GetParam()].acceptingThreadsGroup);
    asio::io_context io;
    // A plain socket receives, so the sizes seen are those on the wire and not what a client makes
    // of them.
    asio::ip::udp::socket peer(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    peer.set_option(asio::socket_base::receive_buffer_size(1 << 20));
    // Only the end point matters for sending; the record is not entered among the server's
    // clients.
    const auto record = std::make_shared<NetPlayer>(peer.local_endpoint());
    const auto receive = [&]() -> size_t {
        // Waits at most five seconds and gives 0 when nothing came, where a bare receive_from
        // would block for good. The 65536-byte buffer exceeds the largest UDP payload, so no size
        // is cut short.
        pollfd entry{peer.native_handle(), POLLIN, 0};
        if (::poll(&entry, 1, 5000) <= 0) return 0;
        std::vector<uint8_t> bytes(65536);
        asio::ip::udp::endpoint from;
        return peer.receive_from(asio::buffer(bytes), from);
    };

    server->SendByteData(record, std::vector<uint8_t>(65506, 0x5A), false);
    EXPECT_EQ(receive(), 65506u);
    // IPv4 would still carry 65507 bytes (65535 - 20 - 8), so this refusal is the server's own
    // limit and not a socket error.
    server->SendByteData(record, std::vector<uint8_t>(65507, 0x5A), false);
    // Just the head with no records behind it: dropped without the log line that the oversized
    // datagram causes.
    server->SendByteData(record, std::vector<uint8_t>(server->frame(), 0), false);
    // Sent last as a marker: had either datagram before it gone out, that one would be received
    // first and the size would not be 10.
    server->SendByteData(record, std::vector<uint8_t>(10, 1), false);
    // The next datagram to arrive is the small one.
    EXPECT_EQ(receive(), 10u);
    EXPECT_EQ(log.Count("数据太大! 请使用SendRT"), 1);
    // sendAmount counts datagrams and sendCount bytes; the two that were not sent appear in
    // neither.
    EXPECT_EQ(server->traffic.sendAmount.load(), 2);
    EXPECT_EQ(server->traffic.sendCount.load(), 65506 + 10);
}

// The range excludes its end, so the indexes are 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Servers, UdpServerDatagramSizeTest, ::testing::Range<size_t>(0, 3),
                         [](const auto& info) { return DatagramServerKinds()[info.param].name; });

}  // namespace
}  // namespace Net::Server::Testing
