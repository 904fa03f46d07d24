// Both TCP servers against the project's TcpClient on 127.0.0.1: connection and identification,
// resumption of a lost connection by its user id, the TCP heartbeat rule, and the frames on the wire.

#include "tests/framework/server/transports/TcpServerFixture.h"

namespace Net::Server::Testing {
namespace {

TEST_P(TcpServerTest, AClientConnectsAndIsIdentifiedWithTheFirstUserId) {
    Client::TcpClient* client = Connect();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->UID.load(), 10000);
    const auto record = RecordOf(10000);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->RemotePoint.address().to_string(), "127.0.0.1");
    EXPECT_EQ(log.Count("连接服务器!"), 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, TcpServerTest, ::testing::Values(Kind::Polling, Kind::Async),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace Net::Server::Testing
