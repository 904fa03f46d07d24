/*
 * Moves bytes between callers and one non-blocking socket under a single mutex. Write appends to
 * the kept bytes and FlushLocked sends from their front, which keeps packets in order. Attach and
 * Resume replace the socket through AttachLocked, while a failed read or write, Close and the
 * destructor end it through CloseLocked. The methods ending in Locked expect the mutex to be held,
 * as it is not recursive; the descriptor, generation and connected flag are atomics, so they can
 * be read without it.
 */
#include "framework/server/transports/TcpLink.h"

#include <asio/buffer.hpp>
#include <asio/error.hpp>

namespace Net::Server {

namespace {
bool WouldBlock(const asio::error_code& error) {
    return error == asio::error::would_block || error == asio::error::try_again;
}

// Non-blocking mode keeps reads and writes from stalling while the link's mutex is held; no_delay
// sends small packets without waiting to gather more.
void Prepare(asio::ip::tcp::socket& socket) {
    asio::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
}
}  // namespace

TcpLink::TcpLink(std::shared_ptr<asio::ip::tcp::socket> socket, size_t pendingLimit)
    : pendingLimit_(pendingLimit) {
    Attach(std::move(socket));
}

TcpLink::~TcpLink() {
    Close();
}

void TcpLink::Attach(std::shared_ptr<asio::ip::tcp::socket> socket) {
    std::lock_guard lock(mutex_);
    AttachLocked(std::move(socket));
}

// The decision and the swap share one hold of the lock, so decide must not call this link's
// locking methods. When it refuses, the old socket and its kept bytes stay untouched.
bool TcpLink::Resume(std::shared_ptr<asio::ip::tcp::socket> socket, const std::function<bool()>& decide) {
    std::lock_guard lock(mutex_);
    if (!decide()) return false;
    AttachLocked(std::move(socket));
    return true;
}

void TcpLink::AttachLocked(std::shared_ptr<asio::ip::tcp::socket> socket) {
    // Attaching the socket already held must not close it.
    if (socket_ && socket_ != socket) CloseLocked();
    socket_ = std::move(socket);
    pending_.clear();
    const bool open = socket_ && socket_->is_open();
    if (open) Prepare(*socket_);
    // Raised before the descriptor is published, so a reader that acquires the new descriptor also
    // sees its generation.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    fd_.store(open ? socket_->native_handle() : -1, std::memory_order_release);
    connected_.store(open);
}

std::shared_ptr<asio::ip::tcp::socket> TcpLink::Socket() const {
    std::lock_guard lock(mutex_);
    return socket_;
}

bool TcpLink::Connected() const {
    return connected_.load();
}

TcpLink::ReadResult TcpLink::Read(std::span<uint8_t> buffer, size_t& received) {
    received = 0;
    std::lock_guard lock(mutex_);
    if (!connected_.load() || buffer.empty())
        return connected_.load() ? ReadResult::Nothing : ReadResult::Closed;
    for (;;) {
        asio::error_code error;
        const size_t n = socket_->read_some(asio::buffer(buffer.data(), buffer.size()), error);
        if (!error && n > 0) {
            received = n;
            return ReadResult::Data;
        }
        if (WouldBlock(error)) return ReadResult::Nothing;
        if (error == asio::error::interrupted) continue;
        CloseLocked();
        return ReadResult::Closed;
    }
}

// The bound is checked first: an Overflow adds no byte of the packet and leaves the link open.
// Reaching the limit exactly is still allowed.
TcpLink::WriteResult TcpLink::Write(std::span<const uint8_t> packet) {
    std::lock_guard lock(mutex_);
    if (!connected_.load()) return WriteResult::NotConnected;
    if (pending_.size() + packet.size() > pendingLimit_) return WriteResult::Overflow;
    pending_.insert(pending_.end(), packet.begin(), packet.end());
    if (!FlushLocked()) return WriteResult::Failed;
    return pending_.empty() ? WriteResult::Written : WriteResult::Kept;
}

bool TcpLink::WhenReadable(std::function<void(const asio::error_code&)> ready) {
    std::lock_guard lock(mutex_);
    if (!connected_.load()) return false;
    // Asio does not call the handler from inside async_wait, so it runs without this lock and may
    // call Read.
    socket_->async_wait(asio::ip::tcp::socket::wait_read, std::move(ready));
    return true;
}

bool TcpLink::Flush() {
    std::lock_guard lock(mutex_);
    // Closing drops the kept bytes, so a link that is down, or fails during this flush, also
    // answers true.
    if (!connected_.load()) return pending_.empty();
    FlushLocked();
    return pending_.empty();
}

size_t TcpLink::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void TcpLink::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

// Sends until nothing is left or the socket would block. With 10 bytes kept and 6 taken, the first
// 6 are erased and 4 wait for the next call, which Write reports as Kept.
bool TcpLink::FlushLocked() {
    size_t written = 0;
    bool failed = false;
    while (written < pending_.size()) {
        asio::error_code error;
        const size_t n =
            socket_->write_some(asio::buffer(pending_.data() + written, pending_.size() - written), error);
        if (WouldBlock(error)) break;
        if (error == asio::error::interrupted) continue;
        if (error) {
            failed = true;
            break;
        }
        written += n;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
    if (failed) CloseLocked();
    return !failed;
}

void TcpLink::CloseLocked() {
    pending_.clear();
    // Withdrawn before the close, after which the system may give the same number to another
    // descriptor.
    fd_.store(-1, std::memory_order_release);
    if (socket_ && socket_->is_open()) {
        asio::error_code ignored;
        socket_->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_->close(ignored);
    }
    // After the close: whoever sees the link down may look at the socket's state.
    connected_.store(false);
}

}  // namespace Net::Server
