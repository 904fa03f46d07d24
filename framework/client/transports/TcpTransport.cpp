#include "framework/client/transports/TcpTransport.h"

#include <poll.h>

#include <algorithm>

#include <asio/buffer.hpp>
#include <asio/connect.hpp>
#include <asio/error.hpp>

#include "framework/client/transports/SocketWait.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

namespace {

bool WaitFor(int fd, short events, int32_t microseconds) {
    return detail::WaitForEvents(fd, events, microseconds) != 0;
}

std::string Text(const asio::error_code& error) {
    return error.message();
}

}  // namespace

TcpTransport::TcpTransport() : socket_(io_) {}

TcpTransport::~TcpTransport() {
    try {
        Close();
    } catch (...) {
    }
}

void TcpTransport::ThrowIfClosed() const {
    if (closed_.load()) throw platform::ObjectDisposedException("the TCP link is closed");
}

void TcpTransport::Connect(const std::string& host, int32_t port, int32_t localPort) {
    ThrowIfClosed();
    if (port < 0 || port > 65535)
        throw platform::SocketException("port out of range: " + std::to_string(port));
    asio::error_code error;
    asio::ip::tcp::resolver resolver(io_);
    const auto endpoints = resolver.resolve(asio::ip::tcp::v4(), host, std::to_string(port),
                                            asio::ip::resolver_base::numeric_service, error);
    if (error) throw platform::SocketException("cannot resolve " + host + ": " + Text(error));
    {
        std::unique_lock lock(socketMutex_);
        ThrowIfClosed();
        if (socket_.is_open()) throw platform::InvalidOperationException("the TCP link is already open");
        socket_.open(asio::ip::tcp::v4(), error);
        if (error) throw platform::SocketException("cannot open a TCP socket: " + Text(error));
        socket_.set_option(asio::ip::tcp::no_delay(true), error);
        if (!error && localPort != -1) {
            if (localPort < 0 || localPort > 65535) {
                socket_.close(error);
                throw platform::SocketException("local port out of range: " + std::to_string(localPort));
            }
            socket_.bind(
                asio::ip::tcp::endpoint(asio::ip::address_v4::any(), static_cast<uint16_t>(localPort)),
                error);
        }
        if (error) {
            asio::error_code ignored;
            socket_.close(ignored);
            throw platform::SocketException("cannot bind the TCP socket: " + Text(error));
        }
    }
    {
        // Shared: a Close from another thread may shut the socket down meanwhile.
        std::shared_lock lock(socketMutex_);
        for (const auto& entry : endpoints) {
            error = asio::error::host_not_found;
            socket_.connect(entry.endpoint(), error);
            if (!error) break;
        }
    }
    if (!error) {
        std::unique_lock lock(socketMutex_);
        socket_.non_blocking(true, error);
    }
    if (error) {
        std::unique_lock lock(socketMutex_);
        asio::error_code ignored;
        socket_.close(ignored);
        broken_.store(true);
        throw platform::SocketException("cannot connect to " + host + ":" + std::to_string(port) + ": " +
                                        Text(error));
    }
    if (closed_.load()) throw platform::ObjectDisposedException("the TCP link is closed");
}

bool TcpTransport::Poll(int32_t microseconds) {
    ThrowIfClosed();
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the TCP link is not connected");
    return WaitFor(socket_.native_handle(), POLLIN, std::max(microseconds, 0));
}

int32_t TcpTransport::Receive(uint8_t* buffer, int32_t capacity) {
    ThrowIfClosed();
    if (capacity <= 0) throw platform::ArgumentOutOfRangeException("capacity");
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the TCP link is not connected");
    for (;;) {
        asio::error_code error;
        const size_t n = socket_.read_some(asio::buffer(buffer, static_cast<size_t>(capacity)), error);
        if (!error) return static_cast<int32_t>(n);
        if (error == asio::error::eof) {
            broken_.store(true);
            return 0;
        }
        if (error == asio::error::would_block || error == asio::error::try_again) {
            // Called without a ready Poll: wait, but let a Close (which shuts the socket down) end it.
            if (closed_.load()) throw platform::ObjectDisposedException("the TCP link is closed");
            WaitFor(socket_.native_handle(), POLLIN, 100'000);
            continue;
        }
        if (error == asio::error::interrupted) continue;
        broken_.store(true);
        if (closed_.load()) throw platform::ObjectDisposedException("the TCP link is closed");
        throw platform::SocketException("TCP receive failed: " + Text(error));
    }
}

void TcpTransport::Send(const uint8_t* data, int32_t count) {
    ThrowIfClosed();
    if (count < 0) throw platform::ArgumentOutOfRangeException("count");
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the TCP link is not connected");
    std::lock_guard send(sendMutex_);
    if (pending_.size() + static_cast<size_t>(count) > kMaxPending) {
        broken_.store(true);
        throw platform::SocketException("the peer does not read: " + std::to_string(pending_.size()) +
                                        " bytes are still unsent");
    }
    pending_.insert(pending_.end(), data, data + count);
    FlushLocked();
}

bool TcpTransport::Flush() {
    ThrowIfClosed();
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the TCP link is not connected");
    std::lock_guard send(sendMutex_);
    FlushLocked();
    return pending_.empty();
}

size_t TcpTransport::Pending() const {
    std::lock_guard send(sendMutex_);
    return pending_.size();
}

void TcpTransport::FlushLocked() {
    size_t written = 0;
    while (written < pending_.size()) {
        asio::error_code error;
        const size_t n =
            socket_.write_some(asio::buffer(pending_.data() + written, pending_.size() - written), error);
        if (error == asio::error::would_block || error == asio::error::try_again) break;
        if (error == asio::error::interrupted) continue;
        if (error) {
            broken_.store(true);
            pending_.clear();
            throw platform::SocketException("TCP send failed: " + Text(error));
        }
        written += n;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
}

void TcpTransport::Disconnect(bool /*reuseSocket*/) {
    // A stream socket cannot be connected again; the next connect makes a new transport.
    std::shared_lock lock(socketMutex_);
    broken_.store(true);
    if (!socket_.is_open()) return;
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

void TcpTransport::Close() {
    if (closed_.exchange(true)) return;
    broken_.store(true);
    {
        // Wakes a receiver waiting in Poll or Receive, so that the exclusive lock below is reached.
        std::shared_lock lock(socketMutex_);
        if (socket_.is_open()) {
            asio::error_code ignored;
            socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        }
    }
    std::unique_lock lock(socketMutex_);
    asio::error_code ignored;
    socket_.close(ignored);
    std::lock_guard send(sendMutex_);
    pending_.clear();
}

}  // namespace Net::Client
