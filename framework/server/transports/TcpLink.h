#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <asio/ip/tcp.hpp>

namespace Net::Server {

// The server's side of one client's TCP stream: the socket in non-blocking mode and the bytes of
// written packets that the socket has not taken yet. A packet is either written whole or kept whole
// behind what is already kept, so the stream is never torn; kept bytes go first on the next write or
// flush. A client that lets more than the bound pile up does not read and loses its link.
//
// A resumed connection swaps in a new socket (Attach); what was kept for the old one is dropped, since
// the client's reassembly starts afresh on a new stream.
//
// Threads: any; one lock serialises the socket's reads, writes, swaps and closes, and no call waits on
// the network under it.
class TcpLink {
public:
    // Kept bytes beyond this mean the client stopped reading.
    static constexpr size_t kDefaultPendingLimit = 16u * 1024u * 1024u;

    enum class ReadResult { Nothing, Data, Closed };
    enum class WriteResult { Written, Kept, NotConnected, Failed, Overflow };

    explicit TcpLink(std::shared_ptr<asio::ip::tcp::socket> socket,
                     size_t pendingLimit = kDefaultPendingLimit);
    ~TcpLink();
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    // The socket of a resumed connection takes the old one's place (the old one is closed).
    void Attach(std::shared_ptr<asio::ip::tcp::socket> socket);
    std::shared_ptr<asio::ip::tcp::socket> Socket() const;
    // Attaches `socket` when `decide` (run under the link's lock, so no write passes meanwhile) says
    // so; true when it did.
    bool Resume(std::shared_ptr<asio::ip::tcp::socket> socket, const std::function<bool()>& decide);

    // Open and not yet seen to fail or end.
    bool Connected() const;
    // The descriptor of the attached socket while the link is up, else -1.
    int NativeHandle() const { return fd_.load(std::memory_order_acquire); }
    // Counts the sockets attached so far: a new socket may reuse the descriptor number of the old one.
    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    // Reads what has arrived, without waiting: Nothing when no byte is there, Closed when the peer
    // ended the stream or the read failed (the socket is then closed).
    ReadResult Read(std::span<uint8_t> buffer, size_t& received);
    // Writes the packet after any kept bytes; what the socket does not take now is kept.
    WriteResult Write(std::span<const uint8_t> packet);
    // Asks the socket's context to call `ready` once bytes (or the end of the stream) can be read; false
    // when the link is down. The asynchronous server reads this way, one wait at a time.
    bool WhenReadable(std::function<void(const asio::error_code&)> ready);
    // Writes kept bytes; true when none is left.
    bool Flush();
    size_t Pending() const;
    // Closes the socket (not for reuse) and drops kept bytes. Idempotent.
    void Close();

private:
    void AttachLocked(std::shared_ptr<asio::ip::tcp::socket> socket);
    // The caller holds mutex_. False when the socket failed (then closed).
    bool FlushLocked();
    void CloseLocked();

    const size_t pendingLimit_;
    mutable std::mutex mutex_;
    std::shared_ptr<asio::ip::tcp::socket> socket_;
    std::vector<uint8_t> pending_;
    std::atomic<bool> connected_{false};
    std::atomic<int> fd_{-1};
    std::atomic<uint64_t> generation_{0};
};

}  // namespace Net::Server
