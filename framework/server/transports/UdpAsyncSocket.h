#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "framework/server/NetPlayer.h"
#include "framework/server/transports/UdpServerTransport.h"

namespace Net::Server {

class ServerCore;

// One asynchronous datagram operation's record: a 65535-byte buffer, the peer's end point and the
// length in use. Send records are pooled (System::ObjectPool) and shared by every server.
struct UdpAsyncRecord {
    static constexpr size_t kBufferSize = 65535;
    std::vector<uint8_t> buffer;
    EndPoint remotePoint;
    size_t length = 0;
};

// The asynchronous side of the datagram socket: a standing receive-from that routes every datagram
// as a polled one is routed, and sends that copy the packet into a pooled record and go out without
// waiting. Both run on one I/O thread of its own ("UdpIocpHandle"), which is what serialises the
// socket's asynchronous operations; the receive threads may still poll the same socket, and each
// datagram is taken by exactly one reader.
//
// Threads: Start and Stop from the host thread; Send from any thread.
class UdpAsyncSocket {
public:
    UdpAsyncSocket(ServerCore& core, UdpServerTransport& transport);
    ~UdpAsyncSocket();
    UdpAsyncSocket(const UdpAsyncSocket&) = delete;
    UdpAsyncSocket& operator=(const UdpAsyncSocket&) = delete;

    // Posts the standing receive on the transport's open socket and starts the I/O thread; the receive
    // context is kept as the server's ServerArgs.
    void Start();
    // Ends the I/O thread; operations in flight are dropped.
    void Stop();
    // A packet of `length` bytes to `to`. The caller has checked its size (below the largest datagram).
    // Past kPostedSends sends not yet done the packet is dropped (one line per burst), as a datagram
    // the network lost would be.
    void Send(const EndPoint& to, std::span<const uint8_t> packet);
    static constexpr int32_t kPostedSends = 16384;

private:
    void PostReceive(const std::shared_ptr<UdpAsyncRecord>& context);
    void OnReceived(const std::shared_ptr<UdpAsyncRecord>& context, const asio::error_code& error, size_t n);

    ServerCore& core_;
    UdpServerTransport& transport_;
    std::atomic<bool> running_{false};
    std::atomic<int32_t> posted_{0};
    std::atomic<bool> postedFullLogged_{false};
    std::thread thread_;
};

}  // namespace Net::Server
