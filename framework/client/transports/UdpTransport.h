#pragma once

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <string>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/client/core/IClientTransport.h"

namespace Net::Client {

// The datagram link under UdpClient: one IPv4 UDP socket connected to the server, so that only the
// server's datagrams are received. Each Receive returns one datagram, each Send writes one.
//
// The link keeps datagram manners: an ICMP "port unreachable" (the server not listening yet, or gone)
// loses the datagram that drew it and nothing more, so a handshake runs to its own time-out and a silent
// server is found by the heartbeat, as over a real network.
//
// Threads: one receiver (Poll/Receive) and one sender at a time; Disconnect and Close from any thread
// (they shut the socket down first, which wakes a waiting receiver).
class UdpTransport : public IClientTransport {
public:
    UdpTransport();
    ~UdpTransport() override;

    void Connect(const std::string& host, int32_t port, int32_t localPort) override;
    bool Poll(int32_t microseconds) override;
    int32_t Receive(uint8_t* buffer, int32_t capacity) override;
    void Send(const uint8_t* data, int32_t count) override;
    void Disconnect(bool reuseSocket) override;
    void Close() override;

    // The local end of the socket (tests: the address the server sees).
    asio::ip::udp::endpoint LocalEndpoint() const;

private:
    void ThrowIfClosed() const;

    asio::io_context io_;
    asio::ip::udp::socket socket_;
    // Shared by the receiver and the sender, exclusive while the socket is opened or closed.
    mutable std::shared_mutex socketMutex_;
    std::atomic<bool> closed_{false};
};

}  // namespace Net::Client
