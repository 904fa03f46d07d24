#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/serialization/Segment.h"
#include "framework/server/NetPlayer.h"

namespace Net::Server {

class ServerCore;

// What the datagram servers share below the server core: the one IPv4 datagram socket, the poll of
// one datagram from it, the routing of a datagram to the client of its end point, and each client's
// reliable-UDP kernel.
//
// Routing: the LAN-discovery probe is answered and dropped; a datagram of a known client goes to its
// queue (a client that is closed for receiving does not count it as a sign of life, so the heartbeat
// still removes it); from an unknown end point only a first datagram that passes its check and holds
// an identify request makes a client, under one lock, so that two receive threads reading the same new
// end point make one client between them. Every other datagram of an unknown end point is counted,
// logged and dropped.
//
// Threads: Open and Shut from the host thread while no reader runs; Poll, Route and Write from any
// thread.
class UdpServerTransport {
public:
    using PlayerPtr = std::shared_ptr<NetPlayer>;

    explicit UdpServerTransport(ServerCore& core);
    ~UdpServerTransport();
    UdpServerTransport(const UdpServerTransport&) = delete;
    UdpServerTransport& operator=(const UdpServerTransport&) = delete;

    // A new IPv4 datagram socket bound to every local address at `port` (0: the system picks).
    void Open(uint16_t port);
    void Shut();
    std::shared_ptr<asio::ip::udp::socket> Socket() const { return socket_.load(); }
    // The bound port; 0 while shut.
    uint16_t LocalPort() const;
    // The I/O context of the open socket; a new one with every Open, so that operations left from an
    // earlier run never reach a new socket.
    asio::io_context& Context() { return *io_; }

    // Whether the calling thread may make a client of an unknown end point (asked only for a datagram
    // that may make one); any thread when unset. Set before the socket opens.
    void SetAcceptRule(std::function<bool()> mayAccept) { mayAccept_ = std::move(mayAccept); }
    // Reads one datagram if one waits (isSleep cleared) and routes it.
    void Poll(bool& isSleep);
    void Route(const EndPoint& from, System::SegmentPtr datagram);
    // One datagram to `to`; false when nothing was sent (shut, or the system refused it).
    bool Write(const EndPoint& to, std::span<const uint8_t> datagram);

    // A new kernel with the server's MTU, RTO, MTPS and flow control, aimed at the client's end point;
    // what it emits is queued to the client as ReliableTransport (15) records.
    void GiveKernel(const PlayerPtr& client);

    // Datagrams of unknown end points that made no client, and LAN probes answered.
    int64_t RefusedFirstDatagrams() const { return refused_.load(); }
    int64_t LanProbesAnswered() const { return probes_.load(); }

private:
    ServerCore& core_;
    std::unique_ptr<asio::io_context> io_;
    std::atomic<std::shared_ptr<asio::ip::udp::socket>> socket_;
    std::function<bool()> mayAccept_;
    std::mutex acceptMutex_;
    std::atomic<int64_t> refused_{0};
    std::atomic<int64_t> probes_{0};
};

}  // namespace Net::Server
