// The TCP servers' transport layer on its own: the frame head, the sockets waiting for their first
// data, a client's link with its pending output, and the descriptor limit.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <optional>
#include <string>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/serialization/BufferPool.h"
#include "framework/server/ServerCore.h"
#include "framework/server/transports/DescriptorLimit.h"
#include "framework/server/transports/TcpFrameHead.h"
#include "framework/server/transports/TcpLink.h"
#include "framework/server/transports/WaitingSockets.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/ServerTestSupport.h"
#include "tests/framework/server/transports/TcpSocketPair.h"

namespace Net::Server::Testing {
namespace {

// ---- frame head ----

TEST(TcpFrameHeadTest, TenBytesOfRecordsLeaveAs15BytesPlainAnd31WithTheScrambledDigest) {
    const Bytes records = {'J', 12, 7, 1, 2, 3, 4, 5, 6, 7};
    const int32_t password = ServerCore::DefaultPassword();
    for (const bool md5 : {false, true}) {
        SCOPED_TRACE(md5 ? "md5" : "plain");
        System::SegmentPtr stream = System::BufferPool::Take();
        // Pack expects the records to stand behind room for the head, so writing starts at the
        // head's size: 5 bytes plain, 21 with the digest. The packet sizes follow from that: 5 +
        // 10 = 15 and 21 + 10 = 31.
        stream->SetPosition(TcpFrameHead::Size(md5));
        for (uint8_t b : records) stream->Write(b);
        const Bytes packet = TcpFrameHead::Pack(*stream, md5, password);
        System::BufferPool::Push(stream);

        ASSERT_EQ(packet.size(), md5 ? 31u : 15u);
        // The length is little-endian and counts the records alone, so it is 10 in both modes
        // although the packets differ in size.
        EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 4), (Bytes{10, 0, 0, 0}));
        // The CRC8 covers just the four length bytes. A changed record byte does not show in it;
        // only the digest mode covers the records.
        EXPECT_EQ(packet[4], Helper::CRCHelper::CRC8(packet.data(), 0, 4));
        const size_t head = TcpFrameHead::Size(md5);
        EXPECT_EQ(Bytes(packet.begin() + static_cast<std::ptrdiff_t>(head), packet.end()), records);
        if (md5) {
            // The digest is taken over the plain records and scrambled afterwards, in place, with
            // the password. Its 16 bytes fill offsets 5 to 20, between the CRC and the records.
            const auto digest = Helper::Crypto::Md5(records);
            std::vector<uint8_t> scrambled(digest.begin(), digest.end());
            Helper::EncryptHelper::ToEncrypt(password, scrambled);
            EXPECT_EQ(Bytes(packet.begin() + 5, packet.begin() + 21), scrambled);
        }
    }
}

// ---- sockets waiting for their first data ----

struct WaitingCase {
    const char* name;
    Bytes first;                   // written right after connecting
    Bytes later;                   // written after one look at the list
    bool closeInstead;             // the peer closes instead of writing `later`
    uint64_t waitMs;               // manual time that passes before the last look
    std::optional<Bytes> request;  // what admission gets; none: the socket is dropped
    Bytes leftOnSocket;            // what the frame reader finds after the request
    // nullptr leaves the log unchecked; otherwise the text must have been logged exactly once.
    const char* logged;
};

class WaitingSocketsTest : public ::testing::TestWithParam<WaitingCase> {};

// Each case plays one connection: write `first`, look once, write `later` or close, let manual
// time pass, then look until the list is empty. What admission received is compared afterwards.
TEST_P(WaitingSocketsTest, TakesExactlyTheRequestOrDropsTheSocket) {
    const WaitingCase& c = GetParam();
    platform::ScopedManualClock clock{1000};
    LogCapture log;
    std::optional<Bytes> admitted;
    std::shared_ptr<asio::ip::tcp::socket> admittedSocket;
    WaitingSockets waiting(
        [&](WaitingSockets::Socket socket, const EndPoint&, std::span<const uint8_t> request) {
            // The span only refers to the bytes, so they are copied to outlive the callback.
            admitted = Bytes(request.begin(), request.end());
            admittedSocket = std::move(socket);
        });
    SocketPair pair;
    waiting.Add(pair.server, platform::Clock::Milliseconds());
    if (!c.first.empty()) pair.Send(c.first);
    // This look falls between the two writes, so a request split in two can be met half-finished
    // and must then stay in the list for the next look.
    waiting.Check(platform::Clock::Milliseconds());
    if (c.closeInstead) {
        pair.peer.close();
    } else if (!c.later.empty()) {
        pair.Send(c.later);
    }
    // Manual time moves once and then stands still, while Eventually is bounded by real time. With
    // waitMs 0 the socket can therefore leave the list only by its request or its closing, not by
    // its time out.
    clock->Advance(c.waitMs);
    ASSERT_TRUE(Eventually([&] {
        waiting.Check(platform::Clock::Milliseconds());
        return waiting.Count() == 0;
    }));

    // Comparing the optionals covers both outcomes: an empty one equals only an empty one, so a
    // dropped socket must not have reached admission.
    EXPECT_EQ(admitted, c.request);
    if (c.request && !c.leftOnSocket.empty()) {
        Bytes rest(c.leftOnSocket.size());
        // In blocking mode the read waits for bytes still on their way instead of failing with
        // would_block.
        admittedSocket->non_blocking(false);
        asio::read(*admittedSocket, asio::buffer(rest));
        EXPECT_EQ(rest, c.leftOnSocket);
    }
    if (c.logged) {
        EXPECT_EQ(log.Count(c.logged), 1);
    }
}

// The first byte counts the bytes behind it: {1, 5, 9, 8, 7} gives the request {1, 5} and leaves
// 9, 8, 7 on the socket. A count of 9 is not waited for, so {9, 1} is admitted as it stands,
// whereas {3, 1} waits for two more bytes until the time out. The bytes 0x10, 0x27 are 10000, low
// byte first.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingSocketsTest,
    ::testing::Values(
        WaitingCase{"firstConnection", {0}, {}, false, 0, Bytes{0}, {}, nullptr},
        WaitingCase{"previousUserId", {2, 0x10, 0x27}, {}, false, 0, Bytes{2, 0x10, 0x27}, {}, nullptr},
        WaitingCase{"requestInTwoWrites", {2, 0x10}, {0x27}, false, 0, Bytes{2, 0x10, 0x27}, {}, nullptr},
        WaitingCase{"frameRightBehindStays", {1, 5, 9, 8, 7}, {}, false, 0, Bytes{1, 5}, {9, 8, 7}, nullptr},
        WaitingCase{"malformedCountHandedOn", {9, 1}, {}, false, 0, Bytes{9, 1}, {}, nullptr},
        WaitingCase{"closedBeforeRequest", {}, {}, true, 0, std::nullopt, {}, nullptr},
        WaitingCase{"silentForTenSeconds",
                    {},
                    {},
                    false,
                    WaitingSockets::kReceiveTimeoutMs,
                    std::nullopt,
                    {},
                    "没有收到身份验证请求"},
        WaitingCase{"halfRequestForTenSeconds",
                    {3, 1},
                    {},
                    false,
                    WaitingSockets::kReceiveTimeoutMs,
                    std::nullopt,
                    {},
                    "没有收到身份验证请求"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitingSocketsTest, ASilentSocketStaysUntilItsTimeOut) {
    platform::ScopedManualClock clock{1000};
    WaitingSockets waiting(
        [](auto, const EndPoint&, auto) { ADD_FAILURE() << "admitted without a request"; });
    SocketPair pair;
    waiting.Add(pair.server, platform::Clock::Milliseconds());
    // One millisecond short of the limit the socket stays; the single millisecond added below
    // reaches the limit exactly, and that already drops it.
    clock->Advance(WaitingSockets::kReceiveTimeoutMs - 1);
    waiting.Check(platform::Clock::Milliseconds());
    EXPECT_EQ(waiting.Count(), 1u);
    clock->Advance(1);
    waiting.Check(platform::Clock::Milliseconds());
    EXPECT_EQ(waiting.Count(), 0u);
    // Dropping closes the socket itself. Releasing the list's pointer would not be enough, as the
    // pair still shares ownership.
    EXPECT_FALSE(pair.server->is_open());
}

// ---- a client's link ----

// Packets numbered in their bytes, written while the peer does not read, then read back whole.
TEST(TcpLinkTest, ASlowReaderGetsEveryByteOnceAndInOrder) {
    SocketPair pair;
    TcpLink link(pair.server);
    constexpr size_t kPackets = 400;
    constexpr size_t kSize = 10000;
    size_t kept = 0;
    for (size_t i = 0; i < kPackets; ++i) {
        Bytes packet(kSize);
        // Neighbouring packets differ by 7 at every position, and the pattern returns only after
        // 256 packets, so a lost, repeated or swapped packet shows up in the comparison.
        for (size_t k = 0; k < kSize; ++k) packet[k] = static_cast<uint8_t>(i * 7 + k);
        const auto result = link.Write(packet);
        // Kept is a success too: the link holds what the socket did not take, and the caller must
        // not write that packet again.
        ASSERT_TRUE(result == TcpLink::WriteResult::Written || result == TcpLink::WriteResult::Kept);
        kept += result == TcpLink::WriteResult::Kept;
    }
    // 4 MB do not fit the socket buffers of an idle peer: some were kept.
    EXPECT_GT(kept, 0u);
    EXPECT_GT(link.Pending(), 0u);
    // Receive blocks until all 4,000,000 bytes have come, and the kept ones need Flush to leave,
    // so flushing runs on its own thread. One thread doing both in turn would wait for itself.
    std::thread flusher([&] { Eventually([&] { return link.Flush(); }); });
    const Bytes all = pair.Receive(kPackets * kSize);
    flusher.join();
    // Every 997th byte is compared, offsets 0 to 9970, which makes 11 samples per packet.
    for (size_t i = 0; i < kPackets; ++i)
        for (size_t k = 0; k < kSize; k += 997)
            ASSERT_EQ(all[i * kSize + k], static_cast<uint8_t>(i * 7 + k)) << "packet " << i << " byte " << k;
    EXPECT_EQ(link.Pending(), 0u);
}

TEST(TcpLinkTest, KeptBytesPastTheBoundAreAnOverflowAndALostPeerIsNotConnected) {
    SocketPair pair;
    TcpLink link(pair.server, 64 * 1024);
    TcpLink::WriteResult result = TcpLink::WriteResult::Written;
    // The peer never reads, so the socket buffers fill first and the link's 64 KiB after them. The
    // count of 10000 only ends the loop should Overflow never come.
    for (int i = 0; i < 10000 && result != TcpLink::WriteResult::Overflow; ++i)
        result = link.Write(Bytes(8192, 1));
    EXPECT_EQ(result, TcpLink::WriteResult::Overflow);
    // The packet that overflows must not push the pending bytes past the bound; exactly 65536 is
    // still allowed.
    EXPECT_LE(link.Pending(), 64u * 1024u);

    pair.peer.close();
    uint8_t buffer[64];
    size_t received = 0;
    // The close takes time to arrive, and with unread data at the peer it may come as a reset.
    // Read has to report Closed in either case, and the link counts as unconnected from then on.
    ASSERT_TRUE(Eventually([&] { return link.Read(buffer, received) == TcpLink::ReadResult::Closed; }));
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(link.Write(Bytes(10, 1)), TcpLink::WriteResult::NotConnected);
}

// ---- descriptor limit ----

TEST(DescriptorLimitTest, RaisesTheSoftLimitToTheHardOneAndLogsWhenTheConnectionsCannotFit) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    LogCapture log;
    const uint64_t soft = DescriptorLimit::RaiseFor(16);
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    // The soft limit goes all the way to the hard one, however few connections are asked for. It
    // belongs to the whole process and stays raised after this test.
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    EXPECT_EQ(log.Count("文件描述符上限"), 0);
    // At UINT64_MAX no larger count exists: soft + 1 would wrap to 0 and ask for no connections at
    // all.
    if (soft != UINT64_MAX) {
        DescriptorLimit::RaiseFor(soft + 1);
        EXPECT_EQ(log.Count("文件描述符上限"), 1);
    }
}

}  // namespace
}  // namespace Net::Server::Testing
