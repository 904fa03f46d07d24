/*
 * Turns the kernel's socket tables into lists of local ports and answers from them whether a port
 * is taken and which one in a range is free. ReadTable fetches one table as text, ParseTable sorts
 * its rows into listeners and connections, and PortIsUsed joins the four tables for both port
 * queries. The tables are read afresh on each query and no port is reserved, so an answer holds
 * for the moment of the read only. GetIP stands apart and resolves the host's own name.
 */
#include "framework/server/NetPort.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/Exceptions.h"

namespace Net::Server {

namespace {

// The listening state of the kernel's TCP table; every other state is a connection.
constexpr unsigned kTcpListen = 0x0A;

std::string ReadTable(const char* path, bool required) {
    std::ifstream file(path);
    if (!file) {
        if (!required) return {};  // no IPv6 on this host
        throw platform::IOException(std::string("Cannot read the socket table ") + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The whole text must be hexadecimal digits without a 0x prefix: "0016" gives 22, while "16:" is
// refused because parsing stops before the end.
bool ParseHex(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// "ADDRESS:PORT" -> the port.
bool PortOf(std::string_view endpoint, unsigned& port) {
    // The port follows the last colon, so "0100007F:1F90" gives 0x1F90, which is 8080.
    const size_t colon = endpoint.rfind(':');
    if (colon == std::string_view::npos) return false;
    return ParseHex(endpoint.substr(colon + 1), port) && port <= 0xFFFF;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line leave start at the line's end; without this test they would
        // add an empty field.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

}  // namespace

NetPort::Table NetPort::ParseTable(std::string_view text, bool tcp) {
    Table table;
    bool header = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline must empty the text here: npos + 1 wraps to 0, and
        // substr(0) would return the same text forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (header) {
            header = false;
            continue;
        }
        // "sl local_address rem_address st ..."
        const std::vector<std::string_view> fields = Fields(line);
        // Field 3, the state, is read below, so a blank or shortened line has to be dropped first.
        if (fields.size() < 4) continue;
        unsigned port = 0;
        unsigned state = 0;
        if (!PortOf(fields[1], port) || !ParseHex(fields[3], state)) continue;
        // Every UDP socket is bound to its port, whatever its state.
        if (!tcp || state == kTcpListen) {
            table.listeners.push_back(static_cast<int32_t>(port));
        } else {
            table.connections.push_back(static_cast<int32_t>(port));
        }
    }
    return table;
}

std::vector<int32_t> NetPort::PortIsUsed() {
    const Table tcp4 = ParseTable(ReadTable("/proc/net/tcp", true), true);
    const Table tcp6 = ParseTable(ReadTable("/proc/net/tcp6", false), true);
    const Table udp4 = ParseTable(ReadTable("/proc/net/udp", true), false);
    const Table udp6 = ParseTable(ReadTable("/proc/net/udp6", false), false);
    std::vector<int32_t> ports;
    for (const Table* table : {&tcp4, &tcp6})
        ports.insert(ports.end(), table->listeners.begin(), table->listeners.end());
    // Only the listeners are taken, as ParseTable files every UDP row there and leaves the
    // connections empty.
    for (const Table* table : {&udp4, &udp6})
        ports.insert(ports.end(), table->listeners.begin(), table->listeners.end());
    for (const Table* table : {&tcp4, &tcp6})
        ports.insert(ports.end(), table->connections.begin(), table->connections.end());
    return ports;
}

bool NetPort::PortIsAvailable(int32_t port) {
    for (const int32_t used : PortIsUsed())
        if (used == port) return false;
    return true;
}

int32_t NetPort::GetFirstAvailablePort(int32_t startPort, int32_t MaxPort) {
    if (startPort >= MaxPort) return -1;
    // One snapshot serves the whole range; asking PortIsAvailable for each port would read the
    // tables again every time.
    const std::vector<int32_t> used = PortIsUsed();
    for (int32_t port = startPort; port < MaxPort; ++port) {
        bool taken = false;
        // With 8000 and 8001 in use, a search from 8000 to 8003 returns 8002; if 8002 is in use as
        // well, it returns -1, since 8003 lies outside the range.
        for (const int32_t u : used) taken = taken || u == port;
        if (!taken) return port;
    }
    return -1;
}

std::string NetPort::GetIP() {
    char host[256] = {};
    // The last byte is held back from the call and stays zero, so a name cut to fit is still
    // terminated.
    if (gethostname(host, sizeof(host) - 1) != 0)
        throw platform::SocketException("Cannot read the host name");
    asio::io_context context;
    asio::ip::tcp::resolver resolver(context);
    asio::error_code error;
    // With the error argument, a name that does not resolve yields an empty string rather than an
    // exception; only a failed gethostname throws.
    const auto results = resolver.resolve(asio::ip::tcp::v4(), host, "", error);
    if (error) return {};
    for (const auto& entry : results) {
        const asio::ip::address address = entry.endpoint().address();
        if (address.is_v4()) return address.to_string();
    }
    return {};
}

}  // namespace Net::Server
