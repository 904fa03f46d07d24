#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Net::Server {

// Choosing a free port and naming the host's IPv4 address. Reads the host's socket tables in
// /proc/net (tcp, tcp6, udp, udp6). Any thread.
class NetPort {
public:
    NetPort() = delete;

    // The first port p with startPort <= p < MaxPort that is not in use, trying upwards; -1 when none.
    static int32_t GetFirstAvailablePort(int32_t startPort, int32_t MaxPort);
    static bool PortIsAvailable(int32_t port);
    // The local ports now in use: every TCP listener, every UDP socket bound to a port, then the local
    // end of every other TCP socket, a connection in any state (duplicates kept). A table that cannot be read
    // raises IOException.
    static std::vector<int32_t> PortIsUsed();
    // The first IPv4 address the host's own name resolves to, as dotted text; empty when there is none.
    static std::string GetIP();

    // The three lists of one socket table's text (the format of /proc/net/tcp and its kin); lines that
    // do not parse are skipped.
    struct Table {
        std::vector<int32_t> listeners;
        std::vector<int32_t> connections;
    };
    static Table ParseTable(std::string_view text, bool tcp);
};

}  // namespace Net::Server
