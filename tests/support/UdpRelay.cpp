/*
 * Relays datagrams between two loopback sockets, each direction through its own lossy channel. A
 * receive handler asks the channel for arrival times, queues one copy for each, sends whatever is
 * due out of the opposite socket and arms a single timer for the earliest copy left. Once the
 * constructor has started the thread, the handlers run only there, so queues, targets and buffers
 * need no lock; the channel statistics do, because Stats reads them from the caller's thread.
 */
#include "tests/support/UdpRelay.h"

#include <chrono>

#include <asio/post.hpp>

namespace tessera::testsupport {

namespace {

constexpr size_t kMaxDatagram = 65536;

asio::ip::udp::socket OpenLoopback(asio::io_context& io) {
    return asio::ip::udp::socket(io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0));
}

}  // namespace

UdpRelay::UdpRelay(const LinkProfile& aToB, const LinkProfile& bToA, asio::ip::udp::endpoint peerB)
    : sockets_{OpenLoopback(io_), OpenLoopback(io_)},
      buffers_{std::vector<uint8_t>(kMaxDatagram), std::vector<uint8_t>(kMaxDatagram)},
      directions_{Direction(aToB), Direction(bToA)},
      timer_(io_) {
    directions_[0].target = peerB;
    portA_ = sockets_[0].local_endpoint().port();
    portB_ = sockets_[1].local_endpoint().port();
    // Both receives are posted before the thread starts, because io_.run returns at once when it
    // has no work.
    Receive(0);
    Receive(1);
    thread_ = std::thread([this] { io_.run(); });
}

UdpRelay::~UdpRelay() {
    Stop();
}

void UdpRelay::Stop() {
    io_.stop();
    // The joinable check lets the destructor call Stop again after a test has already done so.
    if (thread_.joinable()) thread_.join();
}

uint64_t UdpRelay::NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

LinkStats UdpRelay::Stats(InProcessLink::Side from) const {
    std::lock_guard lock(statsMutex_);
    return directions_[from].channel.Stats();
}

// Keeps one receive outstanding per side. The handler posts the next one as its last step, so the
// side's buffer and sender address are not overwritten while it still reads them.
void UdpRelay::Receive(int side) {
    sockets_[side].async_receive_from(asio::buffer(buffers_[side]), senders_[side],
                                      [this, side](const asio::error_code& error, size_t size) {
                                          // A cancelled receive ends the chain; any other error
                                          // skips the datagram but still posts the next receive.
                                          if (error == asio::error::operation_aborted) return;
                                          if (!error) {
                                              // What peer A sends goes to B and the other way round; A's
                                              // address is learnt as it sends.
                                              Direction& direction = directions_[side];
                                              if (side == 0) directions_[1].target = senders_[0];
                                              const uint64_t now = NowMs();
                                              std::vector<uint64_t> arrivals;
                                              {
                                                  std::lock_guard lock(statsMutex_);
                                                  arrivals = direction.channel.Schedule(now);
                                              }
                                              const uint8_t* data = buffers_[side].data();
                                              for (uint64_t at : arrivals)
                                                  direction.inFlight.Push(
                                                      at, std::vector<uint8_t>(data, data + size));
                                              DeliverDue();
                                          }
                                          Receive(side);
                                      });
}

void UdpRelay::DeliverDue() {
    const uint64_t now = NowMs();
    for (int d = 0; d < 2; ++d) {
        Direction& direction = directions_[d];
        asio::ip::udp::socket& out = sockets_[d == 0 ? 1 : 0];
        direction.inFlight.DeliverDue(now, [&](std::vector<uint8_t>& bytes) {
            // The datagram has already left the queue here, so one bound for A before A has sent
            // anything is dropped, not kept until the address is known.
            if (!direction.target) return;
            asio::error_code ignored;  // a peer that is gone loses the datagram, as on a real link
            out.send_to(asio::buffer(bytes), *direction.target, 0, ignored);
        });
    }
    Arm();
}

void UdpRelay::Arm() {
    std::optional<uint64_t> next;
    for (const Direction& direction : directions_) {
        if (!direction.inFlight.Empty() && (!next || direction.inFlight.NextDue() < *next)) {
            next = direction.inFlight.NextDue();
        }
    }
    // A timer set for the same time or earlier stays, since its handler arms again for what
    // remains. With armedFor_ at 120, a next arrival at 150 changes nothing, while one at 100
    // moves the timer forward.
    if (!next || (armedFor_ && *armedFor_ <= *next)) return;
    armedFor_ = next;
    const auto wait = std::chrono::milliseconds(*next > NowMs() ? *next - NowMs() : 0);
    timer_.expires_after(wait);
    timer_.async_wait([this](const asio::error_code& error) {
        // Setting a new expiry cancels the wait before it. Returning here keeps that cancelled
        // wait from clearing the armedFor_ that now belongs to the newer one.
        if (error == asio::error::operation_aborted) return;
        armedFor_.reset();
        DeliverDue();
    });
}

}  // namespace tessera::testsupport
