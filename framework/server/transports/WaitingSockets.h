#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "framework/server/NetPlayer.h"

namespace Net::Server {

// The accepted TCP sockets that have not yet sent their first data: the client's previous user id,
// unframed (a count byte n of at most 4, then n little-endian bytes). A socket whose request is
// complete leaves the list through the callback with exactly the request's bytes; the bytes after it
// stay on the socket for the frame reader, so a first frame sent right behind the request is kept.
// A socket that closes, sends a malformed request or stays silent for the receive time-out is closed
// and dropped (the last with a log line), so idle connections cannot use up the descriptors.
//
// Threads: one owner (the accept thread, or the asynchronous acceptor's strand).
class WaitingSockets {
public:
    using Socket = std::shared_ptr<asio::ip::tcp::socket>;
    // The request of a socket is complete: its previous user id's bytes.
    using Ready =
        std::function<void(Socket socket, const EndPoint& remotePoint, std::span<const uint8_t> request)>;

    // How long an accepted socket may stay silent, in milliseconds.
    static constexpr uint64_t kReceiveTimeoutMs = 10000;

    explicit WaitingSockets(Ready ready) : ready_(std::move(ready)) {}
    ~WaitingSockets() { CloseAll(); }
    WaitingSockets(const WaitingSockets&) = delete;
    WaitingSockets& operator=(const WaitingSockets&) = delete;

    // Takes a freshly accepted socket; its time-out runs from `now` (platform::Clock::Milliseconds).
    void Add(Socket socket, uint64_t now);
    // One look at every waiting socket, without waiting. True when a socket left the list.
    bool Check(uint64_t now);
    size_t Count() const { return waiting_.size(); }
    void CloseAll();

    // How a socket's first bytes stand: the request's length when complete, 0 while more must come,
    // -1 when they cannot be a request.
    static int32_t RequestLength(std::span<const uint8_t> bytes);

private:
    struct Waiting {
        Socket socket;
        EndPoint remotePoint;
        uint64_t deadline = 0;
    };
    // Handles one socket; true when it leaves the list.
    bool CheckOne(Waiting& waiting, uint64_t now);

    Ready ready_;
    std::vector<Waiting> waiting_;
};

}  // namespace Net::Server
