/*
 * Holds accepted TCP connections until their first request has arrived whole, without blocking on
 * any of them. Add switches a socket to non-blocking and sets its deadline; Check sweeps the list,
 * and CheckOne peeks at the stream and either leaves the socket waiting, closes it or passes it
 * with its request to ready_. The list is changed without a lock, so calls must not overlap.
 */
#include "framework/server/transports/WaitingSockets.h"

#include <array>

#include <fmt/format.h>

#include <asio/buffer.hpp>
#include <asio/error.hpp>

#include "framework/base/logging/NDebug.h"

namespace Net::Server {

using Event::NDebug;

namespace {
// The count byte and the at most four bytes that RequestLength lets it announce.
constexpr size_t kLongestRequest = 5;

void CloseSocket(asio::ip::tcp::socket& socket) {
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}
}  // namespace

// Returns the full length, 0 while bytes are missing, or -1 for a count above 4. A first byte of 2
// gives 0 with two bytes present and 3 with three; a first byte of 0 is a whole request of length
// 1.
int32_t WaitingSockets::RequestLength(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return 0;
    const size_t n = bytes[0];
    if (n > 4) return -1;
    return bytes.size() >= 1 + n ? static_cast<int32_t>(1 + n) : 0;
}

void WaitingSockets::Add(Socket socket, uint64_t now) {
    if (!socket) return;
    asio::error_code error;
    socket->non_blocking(true, error);
    // Fails when the peer is already gone; such a socket is closed and never enters the list.
    const auto remote = socket->remote_endpoint(error);
    if (error) {
        CloseSocket(*socket);
        return;
    }
    waiting_.push_back(
        {std::move(socket), EndPoint(remote.address(), remote.port()), now + kReceiveTimeoutMs});
}

bool WaitingSockets::Check(uint64_t now) {
    bool left = false;
    for (size_t i = 0; i < waiting_.size();) {
        if (!CheckOne(waiting_[i], now)) {
            ++i;
            continue;
        }
        // The last socket takes the place and is looked at next.
        if (i + 1 != waiting_.size()) waiting_[i] = std::move(waiting_.back());
        waiting_.pop_back();
        left = true;
    }
    // True when at least one socket left the list, whether handed over or closed.
    return left;
}

bool WaitingSockets::CheckOne(Waiting& waiting, uint64_t now) {
    auto& socket = *waiting.socket;
    if (!socket.is_open()) return true;
    std::array<uint8_t, kLongestRequest> peeked{};
    asio::error_code error;
    // Peeking leaves the bytes in the stream, so a request that is still incomplete is seen from
    // its start again at the next sweep.
    const size_t n = socket.receive(asio::buffer(peeked), asio::socket_base::message_peek, error);
    const bool nothingYet = error == asio::error::would_block || error == asio::error::try_again ||
                            error == asio::error::interrupted;
    if (!nothingYet && (error || n == 0)) {
        // Closed by the peer before its request, or failed.
        CloseSocket(socket);
        return true;
    }
    const std::span<const uint8_t> first(peeked.data(), nothingYet ? 0 : n);
    int32_t length = RequestLength(first);
    if (length == 0) {
        // A partly received request counts as missing too, and the time is up as soon as now
        // equals the deadline.
        if (now < waiting.deadline) return false;
        NDebug::LogError(fmt::format("[{0}]{1}毫秒内没有收到身份验证请求, 连接已关闭!",
                                     EndPointText(waiting.remotePoint), kReceiveTimeoutMs));
        CloseSocket(socket);
        return true;
    }
    // A count byte that cannot start a request: the peeked bytes are taken and admission reports them.
    if (length < 0) length = static_cast<int32_t>(first.size());
    // Takes exactly the request off the stream; its bytes are there already, so this does not wait.
    std::array<uint8_t, kLongestRequest> request{};
    const size_t taken = socket.read_some(asio::buffer(request.data(), static_cast<size_t>(length)), error);
    if (error || taken != static_cast<size_t>(length)) {
        CloseSocket(socket);
        return true;
    }
    Socket accepted = std::move(waiting.socket);
    // The span points into the local array, so the request bytes are valid only during this call.
    ready_(std::move(accepted), waiting.remotePoint, std::span<const uint8_t>(request.data(), taken));
    return true;
}

// Closes the waiting sockets without passing them to ready_.
void WaitingSockets::CloseAll() {
    for (auto& waiting : waiting_)
        if (waiting.socket) CloseSocket(*waiting.socket);
    waiting_.clear();
}

}  // namespace Net::Server
