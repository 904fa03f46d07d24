/*
 * Looks for a server by sending probes over UDP and taking the first datagram that arrives as the
 * answer. One loop on the calling thread checks for a stop request, sends a probe when due, checks
 * the time-out and then looks briefly at the socket. Exceptions do not leave Run through its
 * handler for std::exception; their text becomes the outcome.
 */
#include "framework/client/channels/LanDiscovery.h"

#include <poll.h>

#include <array>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/client/channels/ChannelRecords.h"
#include "platform/runtime/Clock.h"

namespace Net::Client::Channels {

namespace {
// Real-time wait of one look at the socket; the time-outs themselves go by the clock.
constexpr int kPollMs = 10;
}  // namespace

LanDiscoveryOutcome LanDiscovery::Run(const std::string& target, uint16_t port, uint64_t startMs,
                                      std::stop_token stop) {
    try {
        asio::io_context io;
        asio::ip::udp::socket socket(io, asio::ip::udp::v4());
        socket.set_option(asio::socket_base::broadcast(true));
        const asio::ip::udp::endpoint to(asio::ip::make_address_v4(target), port);
        const uint64_t start = startMs;
        // Makes the first probe due at once.
        uint64_t nextProbe = start;
        std::array<uint8_t, kMaxAnswer> answer{};
        while (!stop.stop_requested()) {
            const uint64_t now = platform::Clock::Milliseconds();
            if (now >= nextProbe) {
                socket.send_to(asio::buffer(LanProbe()), to);
                nextProbe = now + kProbePeriodMs;
            }
            // The difference is unsigned, so `startMs` must not lie ahead of the clock: it would
            // wrap to a huge value and time out immediately.
            if (now - start >= kAnswerTimeoutMs) return {false, "局域网内没有服务器响应(接收超时)"};
            pollfd entry{socket.native_handle(), POLLIN, 0};
            // receive_from blocks, so it is reached only once poll reports something. The short
            // wait lets the loop notice a stop request or the time-out.
            if (::poll(&entry, 1, kPollMs) <= 0) continue;
            asio::ip::udp::endpoint from;
            const size_t n = socket.receive_from(asio::buffer(answer), from);
            return {true, ReadLanReply(std::span<const uint8_t>(answer.data(), n))};
        }
        return {false, "局域网发现已取消"};
    } catch (const std::exception& error) {
        return {false, error.what()};
    }
}

}  // namespace Net::Client::Channels
