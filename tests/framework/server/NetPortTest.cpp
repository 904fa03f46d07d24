// Free ports: the host's socket tables, read as they stand, and the tables' text form.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>

#include "framework/server/NetPort.h"

namespace Net::Server::Testing {
namespace {

bool Contains(const std::vector<int32_t>& ports, int32_t port) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

TEST(NetPortTest, FindsTheListeningAndBoundPortsOfThisTest) {
    asio::io_context context;
    // Port 0 lets the system pick a free port, so the test does not collide with services on the
    // host; the number chosen is read back below.
    asio::ip::tcp::acceptor listener(context,
                                     asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // A UDP socket has no listening state: being bound is enough for its port to count as used.
    asio::ip::udp::socket datagrams(context, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int32_t tcpPort = listener.local_endpoint().port();
    const int32_t udpPort = datagrams.local_endpoint().port();

    // Read while both sockets are open. They live to the end of the test, so the checks that
    // follow still find the ports taken.
    const std::vector<int32_t> used = NetPort::PortIsUsed();
    EXPECT_TRUE(Contains(used, tcpPort));
    EXPECT_TRUE(Contains(used, udpPort));
    EXPECT_FALSE(NetPort::PortIsAvailable(tcpPort));
    // The upper bound is exclusive: the range from tcpPort to tcpPort + 1 holds one port, which is
    // taken, so the answer is -1.
    EXPECT_EQ(NetPort::GetFirstAvailablePort(tcpPort, tcpPort + 1), -1);
}

TEST(NetPortTest, AnEmptyRangeHasNoPort) {
    EXPECT_EQ(NetPort::GetFirstAvailablePort(9000, 9000), -1);
    // A range that runs backwards counts as empty and is not turned round.
    EXPECT_EQ(NetPort::GetFirstAvailablePort(9001, 9000), -1);
}

TEST(NetPortTest, AFreePortIsTheFirstOfItsRange) {
    asio::io_context context;
    int32_t port = 0;
    {
        // The inner scope closes the acceptor again, which leaves a port number that was free a
        // moment ago.
        asio::ip::tcp::acceptor probe(context,
                                      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = probe.local_endpoint().port();
    }
    // Nothing listens on it now, though another process may take it meanwhile.
    if (NetPort::PortIsAvailable(port)) {
        // The lower bound is inclusive, so a free first port is itself the answer.
        EXPECT_EQ(NetPort::GetFirstAvailablePort(port, port + 10), port);
    }
}

TEST(NetPortTest, ReadsListenersAndConnectionsFromTheTableText) {
    const std::string tcp =
        "  sl  local_address rem_address   st tx_queue rx_queue\n"
        "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000\n"  // listening on 8080
        "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000\n"  // connected from 50000
        "   2: 0100007F:0050 0100007F:1F90 06 00000000:00000000\n"  // closing: still its port
        "   3: garbage\n"
        "   4: 0100007F:ZZZZ 00000000:0000 0A\n"
        "   5: 0100007F:10000 00000000:0000 0A\n";  // port beyond 16 bits
    // With true, rows in state 0A are listeners and the other readable rows are connections, in
    // table order. Ports are hexadecimal: 1F90 is 8080, C350 is 50000 and 0050 is 80. Only the
    // local column counts, so the remote 1F90 does not add 8080 to the connections. Rows that
    // cannot be read are skipped without ending the parse; 10000 is 65536, one past the highest
    // port.
    const NetPort::Table table = NetPort::ParseTable(tcp, true);
    EXPECT_EQ(table.listeners, std::vector<int32_t>{8080});
    EXPECT_EQ(table.connections, (std::vector<int32_t>{50000, 80}));

    const std::string udp =
        "  sl  local_address rem_address   st\n"
        "  10: 00000000:0035 00000000:0000 07\n"
        "  11: 00000000000000000000000001000000:14E9 00000000000000000000000000000000:0000 07\n";
    // With false, the rows in state 07 are taken as listeners: 0035 is 53 and 14E9 is 5353. The
    // second row has an address of 32 digits, so the port must be found by its colon and not at a
    // fixed column.
    EXPECT_EQ(NetPort::ParseTable(udp, false).listeners, (std::vector<int32_t>{53, 5353}));
    EXPECT_TRUE(NetPort::ParseTable("", true).listeners.empty());
}

TEST(NetPortTest, TheHostsAddressIsDottedTextOrEmpty) {
    // A host may have no address to report, so empty text passes. Otherwise make_address throws on
    // anything that is not an address, which also fails the test.
    const std::string ip = NetPort::GetIP();
    if (!ip.empty()) {
        EXPECT_TRUE(asio::ip::make_address(ip).is_v4()) << ip;
    }
}

}  // namespace
}  // namespace Net::Server::Testing
