#include "framework/client/transports/TcpTransport.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

TcpTransport::TcpTransport() : socket_(io_), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TcpTransport::~TcpTransport() {
    try {
        Close();
    } catch (...) {
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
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
    const int32_t wait = std::max(microseconds, 0);
    if (wakeFd_ < 0) return WaitFor(socket_.native_handle(), POLLIN, wait);
    // While this poll waits, a Send leaves its bytes here and wakes it: the waiting thread writes them,
    // so the sender (the event thread, for every client at once) does not pay each socket's write.
    struct Parked {
        std::atomic<bool>& flag;
        ~Parked() { flag.store(false); }
    } parked{parked_};
    if (wait > 0) parked_.store(true);
    // Bytes handed over before the wait began.
    if (pendingSize_.load() > 0) FlushHandedOver();
    pollfd entries[2] = {{socket_.native_handle(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    timespec span{wait / 1'000'000, static_cast<long>(wait % 1'000'000) * 1000};
    for (;;) {
        const int ready = ::ppoll(entries, 2, &span, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        break;
    }
    if (entries[1].revents != 0) {
        // An interrupt, or bytes handed over: written now; the caller polls again.
        uint64_t count = 0;
        [[maybe_unused]] const auto drained = ::read(wakeFd_, &count, sizeof count);
        if (pendingSize_.load() > 0) FlushHandedOver();
        return false;
    }
    return entries[0].revents != 0;
}

void TcpTransport::FlushHandedOver() {
    std::lock_guard send(sendMutex_);
    FlushLocked();
}

void TcpTransport::Interrupt() {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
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
    std::unique_lock send(sendMutex_);
    if (pending_.size() + static_cast<size_t>(count) > kMaxPending) {
        broken_.store(true);
        throw platform::SocketException("the peer does not read: " + std::to_string(pending_.size()) +
                                        " bytes are still unsent");
    }
    if (parked_.load()) {
        // A receiver waits in Poll: it writes the bytes (behind any kept before them) when woken, after
        // this lock is let go (woken inside it, it would only wait for the lock).
        pending_.insert(pending_.end(), data, data + count);
        pendingSize_.store(pending_.size());
        send.unlock();
        Interrupt();
        return;
    }
    if (pending_.empty()) {
        // The bytes go straight from the caller's buffer; only a tail the socket does not take now is
        // kept.
        const size_t written = WriteLocked(data, static_cast<size_t>(count));
        pending_.insert(pending_.end(), data + written, data + count);
    } else {
        pending_.insert(pending_.end(), data, data + count);
        FlushLocked();
    }
    pendingSize_.store(pending_.size());
}

bool TcpTransport::Flush() {
    ThrowIfClosed();
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) throw platform::SocketException("the TCP link is not connected");
    std::lock_guard send(sendMutex_);
    FlushLocked();
    return pending_.empty();
}

size_t TcpTransport::WriteLocked(const uint8_t* data, size_t count) {
    size_t written = 0;
    while (written < count) {
        asio::error_code error;
        const size_t n = socket_.write_some(asio::buffer(data + written, count - written), error);
        if (error == asio::error::would_block || error == asio::error::try_again) break;
        if (error == asio::error::interrupted) continue;
        if (error) {
            broken_.store(true);
            pending_.clear();
            pendingSize_.store(0);
            throw platform::SocketException("TCP send failed: " + Text(error));
        }
        written += n;
    }
    return written;
}

void TcpTransport::FlushLocked() {
    const size_t written = WriteLocked(pending_.data(), pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
    pendingSize_.store(pending_.size());
}

void TcpTransport::WriteKeptBeforeShutdown() {
    // Bytes handed to a waiting receiver may not be written yet (a disconnect notice sent just before):
    // they go now, as far as the socket takes them, so that the shutdown does not cut them off.
    std::lock_guard send(sendMutex_);
    try {
        FlushLocked();
    } catch (const platform::SocketException&) {
        // the link is going anyway
    }
}

void TcpTransport::Disconnect(bool /*reuseSocket*/) {
    // A stream socket cannot be connected again; the next connect makes a new transport.
    std::shared_lock lock(socketMutex_);
    if (!socket_.is_open()) {
        broken_.store(true);
        return;
    }
    WriteKeptBeforeShutdown();
    broken_.store(true);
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
            WriteKeptBeforeShutdown();
            asio::error_code ignored;
            socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        }
    }
    std::unique_lock lock(socketMutex_);
    asio::error_code ignored;
    socket_.close(ignored);
    std::lock_guard send(sendMutex_);
    pending_.clear();
    pendingSize_.store(0);
}

}  // namespace Net::Client
