#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include "tests/support/InProcessLink.h"
#include "tests/support/LossyChannel.h"

namespace tessera::testsupport {

// The lossy link as a relay between two UDP peers on 127.0.0.1, for transport tests and benchmarks. Peer A
// sends to PortForA(); what arrives there goes through the A-to-B channel to `peerB`. Peer B answers
// from `peerB` to PortForB() (or sends to it first); that goes through the B-to-A channel to the address
// A last sent from. Both ports are picked by the system (port 0). Timing is real time (the relay sits
// between real sockets); one thread of its own serves both sockets and the delivery timer.
class UdpRelay {
public:
    UdpRelay(const LinkProfile& aToB, const LinkProfile& bToA, asio::ip::udp::endpoint peerB);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    uint16_t PortForA() const { return portA_; }
    uint16_t PortForB() const { return portB_; }
    LinkStats Stats(InProcessLink::Side from) const;
    // Stops the thread; datagrams still in flight are dropped. Also done by the destructor.
    void Stop();

private:
    struct Direction {
        explicit Direction(const LinkProfile& profile) : channel(profile) {}
        LossyChannel channel;
        DatagramQueue inFlight;
        std::optional<asio::ip::udp::endpoint> target;
    };

    void Receive(int side);
    void Arm();
    void DeliverDue();
    static uint64_t NowMs();

    asio::io_context io_;
    // sockets_[0] faces peer A, sockets_[1] peer B.
    std::array<asio::ip::udp::socket, 2> sockets_;
    std::array<std::vector<uint8_t>, 2> buffers_;
    std::array<asio::ip::udp::endpoint, 2> senders_;
    // directions_[0]: A to B, sent out of sockets_[1]; directions_[1]: B to A, out of sockets_[0].
    std::array<Direction, 2> directions_;
    asio::steady_timer timer_;
    std::optional<uint64_t> armedFor_;
    mutable std::mutex statsMutex_;
    uint16_t portA_ = 0;
    uint16_t portB_ = 0;
    std::thread thread_;
};

}  // namespace tessera::testsupport
