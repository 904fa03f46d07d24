// The TCP servers' sender thread queues a send job only for a client that has something to send: a
// message in either queue, or bytes its socket did not take before. A reader that stops and starts
// again still gets every byte once the queues are empty.

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/TcpServerFixture.h"

namespace Net::Server::Testing {
namespace {

class TcpSendWorkTest : public TcpServerTest {
protected:
    TcpServer<>& Tcp() { return dynamic_cast<TcpServer<>&>(server->Core()); }
};

TEST_P(TcpSendWorkTest, AClientHasSendWorkForQueuedMessagesAndKeptBytesOnly) {
    RawPeer peer(port);
    peer.Send({0});
    ASSERT_TRUE(peer.ReadFrame());  // the identify reply
    const auto record = RecordOf(10000);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(Eventually([&] { return !Tcp().HasSendWork(record); }));

    // Far more than the socket takes: once the queue is written out, the rest is kept for the socket.
    constexpr int kMessages = 2500;
    constexpr size_t kBody = 5000;
    for (int i = 0; i < kMessages; ++i)
        server->Core().SendRT(record, 12,
                              System::NewByteArray(std::vector<uint8_t>(kBody, static_cast<uint8_t>(i))));
    EXPECT_TRUE(Tcp().HasSendWork(record));
    ASSERT_TRUE(
        Eventually([&] { return record->tcpRPCModels.Count() == 0 && server->PendingOf(record) > 0; }));
    EXPECT_TRUE(Tcp().HasSendWork(record));

    // Reading again: the kept bytes still go out, and then there is nothing left to do.
    size_t bytes = 0;
    while (bytes < kMessages * kBody) {
        const auto frame = peer.ReadFrame();
        ASSERT_TRUE(frame) << "after " << bytes << " bytes";
        for (const auto& r : RecordsOf(*frame, 5)) bytes += r.body.size();
    }
    EXPECT_EQ(bytes, kMessages * kBody);
    EXPECT_TRUE(Eventually([&] { return !Tcp().HasSendWork(record); }));
}

INSTANTIATE_TEST_SUITE_P(Transports, TcpSendWorkTest, ::testing::Values(Kind::Polling, Kind::Async),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace Net::Server::Testing
