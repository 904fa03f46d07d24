/*
 * Carries datagrams over a blocking asio UDP socket that Connect opens and ties to one remote
 * endpoint. Poll waits for input, Receive and Send absorb unreachable reports, and other socket
 * failures become platform exceptions. The data calls hold socketMutex_ shared while they block,
 * whereas Connect and the last step of Close hold it exclusively, so the descriptor is not closed
 * under a running call. closed_ is set once and stays set, after which Connect, Poll, Receive and
 * Send throw.
 */
#include "framework/client/transports/UdpTransport.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>

#include <asio/buffer.hpp>
#include <asio/error.hpp>

#include "framework/client/transports/SocketWait.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

namespace {

// Reads and so clears a pending socket error (an ICMP report about an earlier datagram).
void ClearPendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
}

bool IsUnreachable(const asio::error_code& error) {
    return error == asio::error::connection_refused || error == asio::error::host_unreachable ||
           error == asio::error::network_unreachable;
}

}  // namespace

// io_ is declared before socket_, so it is built first and outlives the socket that refers to it.
UdpTransport::UdpTransport() : socket_(io_) {}

UdpTransport::~UdpTransport() {
    // An exception leaving a destructor would end the process, and locking the mutex in Close can
    // throw.
    try {
        Close();
    } catch (...) {
    }
}

void UdpTransport::ThrowIfClosed() const {
    if (closed_.load()) throw platform::ObjectDisposedException("the UDP link is closed");
}

void UdpTransport::Connect(const std::string& host, int32_t port, int32_t localPort) {
    ThrowIfClosed();
    if (port < 0 || port > 65535)
        throw platform::SocketException("port out of range: " + std::to_string(port));
    // -1 skips the bind and leaves the choice of port to the system; 0 is bound, which also gets a
    // system-chosen port.
    if (localPort != -1 && (localPort < 0 || localPort > 65535))
        throw platform::SocketException("local port out of range: " + std::to_string(localPort));
    asio::error_code error;
    asio::ip::udp::resolver resolver(io_);
    const auto endpoints = resolver.resolve(asio::ip::udp::v4(), host, std::to_string(port),
                                            asio::ip::resolver_base::numeric_service, error);
    if (error || endpoints.empty())
        throw platform::SocketException("cannot resolve " + host + ": " + error.message());
    // The name lookup can block, so it runs before the lock is taken. Close may have run
    // meanwhile, hence the second closed check.
    std::unique_lock lock(socketMutex_);
    ThrowIfClosed();
    if (socket_.is_open()) throw platform::InvalidOperationException("the UDP link is already open");
    socket_.open(asio::ip::udp::v4(), error);
    if (error) throw platform::SocketException("cannot open a UDP socket: " + error.message());
    if (localPort != -1) {
        socket_.bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), static_cast<uint16_t>(localPort)),
                     error);
    }
    if (!error) socket_.connect(endpoints.begin()->endpoint(), error);
    // A failed bind skips the connect and ends here too. Closing makes is_open() false again, so
    // another Connect is not refused as already open.
    if (error) {
        asio::error_code ignored;
        socket_.close(ignored);
        throw platform::SocketException("cannot connect the UDP socket to " + host + ":" +
                                        std::to_string(port) + ": " + error.message());
    }
}

bool UdpTransport::Poll(int32_t microseconds) {
    ThrowIfClosed();
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the UDP link is not connected");
    const int fd = socket_.native_handle();
    const short events = detail::WaitForEvents(fd, POLLIN, std::max(microseconds, 0));
    // Left pending, the error would make the next poll report POLLERR at once. POLLERR alone
    // returns false, as it brings no datagram.
    if ((events & POLLERR) != 0) ClearPendingError(fd);
    return (events & (POLLIN | POLLHUP)) != 0;
}

int32_t UdpTransport::Receive(uint8_t* buffer, int32_t capacity) {
    ThrowIfClosed();
    if (capacity <= 0) throw platform::ArgumentOutOfRangeException("capacity");
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the UDP link is not connected");
    for (;;) {
        asio::error_code error;
        // A datagram longer than the buffer is cut: 2000 bytes into a capacity of 1500 return 1500
        // and the rest is lost. A result of 0 can be an empty datagram.
        const size_t n = socket_.receive(asio::buffer(buffer, static_cast<size_t>(capacity)), 0, error);
        if (!error) return static_cast<int32_t>(n);
        // The report of an earlier lost datagram: the call that returned it cleared it.
        if (IsUnreachable(error) || error == asio::error::interrupted) continue;
        if (closed_.load()) throw platform::ObjectDisposedException("the UDP link is closed");
        throw platform::SocketException("UDP receive failed: " + error.message());
    }
}

void UdpTransport::Send(const uint8_t* data, int32_t count) {
    ThrowIfClosed();
    if (count < 0) throw platform::ArgumentOutOfRangeException("count");
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the UDP link is not connected");
    for (;;) {
        asio::error_code error;
        socket_.send(asio::buffer(data, static_cast<size_t>(count)), 0, error);
        if (!error) return;
        if (error == asio::error::interrupted) continue;
        // An earlier datagram met a closed port: this one goes out again, once.
        if (IsUnreachable(error)) {
            // A second unreachable report counts as a lost datagram, so the caller sees a normal
            // return; another error is thrown below with this attempt's message.
            socket_.send(asio::buffer(data, static_cast<size_t>(count)), 0, error);
            if (!error || IsUnreachable(error)) return;
        }
        throw platform::SocketException("UDP send failed: " + error.message());
    }
}

void UdpTransport::Disconnect(bool /*reuseSocket*/) {
    // The next connect makes a new transport; shutting down wakes a receiver.
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) return;
    asio::error_code ignored;
    // The socket stays open and closed_ stays false, so a Connect on this object would still be
    // refused as already open.
    socket_.shutdown(asio::ip::udp::socket::shutdown_both, ignored);
}

void UdpTransport::Close() {
    if (closed_.exchange(true)) return;
    {
        // A blocked receiver holds the lock shared, so the shutdown takes it shared as well;
        // asking for the exclusive lock first would wait on a receiver that nothing wakes.
        std::shared_lock lock(socketMutex_);
        if (socket_.is_open()) {
            asio::error_code ignored;
            socket_.shutdown(asio::ip::udp::socket::shutdown_both, ignored);
        }
    }
    // Granted once the woken calls have let go of the lock; later data calls stop at their closed
    // check.
    std::unique_lock lock(socketMutex_);
    asio::error_code ignored;
    socket_.close(ignored);
}

asio::ip::udp::endpoint UdpTransport::LocalEndpoint() const {
    std::shared_lock lock(socketMutex_);
    asio::error_code error;
    return socket_.is_open() ? socket_.local_endpoint(error) : asio::ip::udp::endpoint();
}

}  // namespace Net::Client
