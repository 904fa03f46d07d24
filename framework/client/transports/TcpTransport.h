#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/client/core/IClientTransport.h"

namespace Net::Client {

// The TCP link under TcpClient: one IPv4 stream socket with no-delay on. Poll/Receive/Send are the
// blocking-free calls ClientBase drives; the byte stream carries no packet edges, so Receive returns
// whatever arrived and TcpClient reassembles frames.
//
// Send never blocks: it writes what the socket takes at once and keeps the rest (up to a bound) to be
// written first by the next Send or Flush, so a frame is never cut in the middle of the stream. While a
// receiver waits in Poll, Send only keeps the bytes and wakes it, and the receiver writes them: the
// socket writes of many links then run on their own threads, not all on the sender's. Errors of such a
// write are raised by that Poll.
//
// Threads: one receiver (Poll/Receive) and one sender (Send/Flush) at a time; Disconnect, Close and
// Interrupt from any thread (the first two shut the socket down first, which wakes a waiting receiver).
class TcpTransport : public IClientTransport {
public:
    // Unsent bytes kept beyond this mean the peer stopped reading: the link is given up.
    static constexpr size_t kMaxPending = 16u * 1024u * 1024u;

    TcpTransport();
    ~TcpTransport() override;

    void Connect(const std::string& host, int32_t port, int32_t localPort) override;
    bool Poll(int32_t microseconds) override;
    bool Interruptible() const override { return wakeFd_ >= 0; }
    void Interrupt() override;
    int32_t Receive(uint8_t* buffer, int32_t capacity) override;
    void Send(const uint8_t* data, int32_t count) override;
    void Disconnect(bool reuseSocket) override;
    void Close() override;

    bool Flush() override;
    size_t Pending() const override { return pendingSize_.load(); }
    bool Broken() const override { return broken_.load(); }
    // A Poll is waiting, so that a Send leaves its bytes to it (tests and diagnostics).
    bool PollWaiting() const { return parked_.load(); }

private:
    void ThrowIfClosed() const;
    // Writes kept bytes; the caller holds sendMutex_ and a shared socketMutex_.
    void FlushLocked();
    // Writes the kept bytes from the polling thread (it holds a shared socketMutex_).
    void FlushHandedOver();
    // Writes what the socket takes of the kept bytes, errors ignored; the caller holds a shared
    // socketMutex_ and is about to shut the socket down.
    void WriteKeptBeforeShutdown();
    // Writes what the socket takes now of [data, data + count): the number of bytes written. The caller
    // holds the same locks.
    size_t WriteLocked(const uint8_t* data, size_t count);

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    // Shared by the receiver and the sender, exclusive while the socket is opened or closed.
    mutable std::shared_mutex socketMutex_;
    mutable std::mutex sendMutex_;
    std::vector<uint8_t> pending_;
    // pending_.size(), readable without the lock (the send job asks every pass).
    std::atomic<size_t> pendingSize_{0};
    std::atomic<bool> closed_{false};
    std::atomic<bool> broken_{false};
    // An event counter polled beside the socket: Interrupt counts it up, a waking Poll drains it.
    int wakeFd_ = -1;
    // A Poll is waiting: Send hands its bytes to it instead of writing them itself.
    std::atomic<bool> parked_{false};
};

}  // namespace Net::Client
