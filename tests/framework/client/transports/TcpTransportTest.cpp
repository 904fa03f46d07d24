#include "framework/client/transports/TcpTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/framework/client/TcpTestPeer.h"

namespace Net::Client::Testing {
namespace {

// A server that stops reading: the socket fills, the transport keeps what it could not write and sends
// it first later, so the server finally reads every byte once and in order.
TEST(TcpTransportTest, ASlowReaderLosesNothingAndGetsEveryByteInOrder) {
    TcpPeer peer;
    TcpTransport transport;
    transport.Connect("127.0.0.1", peer.Port(), -1);
    ASSERT_TRUE(peer.Accept());

    constexpr size_t kChunk = 4096;
    Bytes sent;
    Bytes chunk(kChunk);
    // Enough to fill both socket buffers: writes stop being taken at once and bytes are kept.
    while (transport.Pending() == 0 && sent.size() < TcpTransport::kMaxPending / 2) {
        for (size_t i = 0; i < kChunk; ++i) chunk[i] = static_cast<uint8_t>((sent.size() + i) % 251);
        transport.Send(chunk.data(), static_cast<int32_t>(chunk.size()));
        sent.insert(sent.end(), chunk.begin(), chunk.end());
    }
    ASSERT_GT(transport.Pending(), 0u);
    // Two more writes while bytes are kept go behind them, never before.
    for (int k = 0; k < 2; ++k) {
        for (size_t i = 0; i < kChunk; ++i) chunk[i] = static_cast<uint8_t>((sent.size() + i) % 251);
        transport.Send(chunk.data(), static_cast<int32_t>(chunk.size()));
        sent.insert(sent.end(), chunk.begin(), chunk.end());
    }

    Bytes received;
    int idle = 0;
    while (received.size() < sent.size()) {
        transport.Flush();
        // Only bytes the transport has handed to the socket can be waited for.
        const size_t written = sent.size() - transport.Pending() - received.size();
        if (written == 0) {
            ASSERT_LT(++idle, 1'000'000) << "the kept bytes never left";
            continue;
        }
        auto part = peer.Read(std::min<size_t>(64 * 1024, written));
        ASSERT_TRUE(part.has_value()) << "stalled after " << received.size() << " of " << sent.size();
        received.insert(received.end(), part->begin(), part->end());
    }
    EXPECT_EQ(transport.Pending(), 0u);
    EXPECT_TRUE(received == sent);
    transport.Close();
}

}  // namespace
}  // namespace Net::Client::Testing
