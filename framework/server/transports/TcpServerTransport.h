#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/server/ConcurrentMap.h"
#include "framework/server/ReadySet.h"
#include "framework/server/ServerCore.h"
#include "framework/server/transports/TcpLink.h"
#include "framework/server/transports/WaitingSockets.h"

namespace Net::Server {

// What the TCP servers share, whatever drives their sockets: the listening socket, the accepted
// sockets waiting for their first data, admission and resumption, each client's link with its
// pending output, the read that feeds the core's reassembly, the loss of a connection with its
// reconnection deadline, the TCP heartbeat rule and the socket write.
//
// Times are platform::Clock::Milliseconds. Threads: the accept side has one owner (the accept thread
// or the asynchronous acceptor); reads come from the holder of the client's receive turn (NetPlayer);
// writes from its send job; removal from any thread. A resumption's hooks run after the link's lock
// is left.
class TcpServerTransport {
public:
    // The client's side of the stream with what the server notes about it.
    struct Link {
        Link(std::shared_ptr<asio::ip::tcp::socket> socket, size_t pendingLimit)
            : stream(std::move(socket), pendingLimit) {}
        TcpLink stream;
        // The loss was handled (hooks run, deadline set) and waits for resumption or removal.
        std::atomic<bool> lost{false};
        // A resumed connection: the record's partial frame of the old stream is dropped before the
        // next read.
        std::atomic<bool> fresh{false};
        // Raised while the socket may hold bytes not read yet (see ReadySet); the receive thread that
        // watches the socket, and which descriptor it watches (the holder of the receive turn only).
        std::shared_ptr<ReadySet::Mark> ready = std::make_shared<ReadySet::Mark>(true);
        std::weak_ptr<ReadySet> watchedBy;
        const ReadySet* watchedSet = nullptr;
        uint64_t watchedGeneration = 0;
    };
    using LinkPtr = std::shared_ptr<Link>;

    explicit TcpServerTransport(ServerCore& core);
    ~TcpServerTransport();
    TcpServerTransport(const TcpServerTransport&) = delete;
    TcpServerTransport& operator=(const TcpServerTransport&) = delete;

    // The context every socket of the TCP servers belongs to; it lives as long as the process, so a
    // record that outlives its server can still close its socket.
    static asio::io_context& Context();

    // Bytes a client's link may keep unwritten before the client counts as not reading.
    std::atomic<size_t> PendingLimit{TcpLink::kDefaultPendingLimit};

    // ---- listening and accepting ----
    // A listening IPv4 socket on every local address at `port` (0: any free port), no-delay on, with
    // the backlog given; raises the descriptor limit for `connections`.
    void Open(uint16_t port, int32_t backlog, uint64_t connections);
    // The port the listening socket has (the chosen one for port 0); 0 when closed.
    uint16_t LocalPort() const;
    std::shared_ptr<asio::ip::tcp::acceptor> Acceptor() const;
    // The accept thread's loop: accept the connections the backlog holds, look at the waiting sockets,
    // sleep 1 ms when nothing moved. Errors are logged as "接受异常:" and the loop goes on.
    void AcceptLoop(std::stop_token token);
    // One pass of it; true when something moved.
    bool AcceptStep(uint64_t now);
    // A socket to wait for its first data (asynchronously accepted sockets join here too).
    void AddWaiting(std::shared_ptr<asio::ip::tcp::socket> socket, uint64_t now);
    size_t WaitingCount() const;
    // A connection whose first data (its previous user id) is complete: resumption of a lost record
    // when the core allows it, else a new client.
    ServerCore::PlayerPtr Admit(std::shared_ptr<asio::ip::tcp::socket> socket, const EndPoint& remotePoint,
                                std::span<const uint8_t> request);
    // Makes way for a record at `remotePoint` (a new one, or `resuming` filed there anew): a lost record
    // held there is removed; false (the connection is refused) while a live one holds it.
    bool FreeAddress(const EndPoint& remotePoint, const ServerCore::PlayerPtr& resuming = nullptr);

    // Looks at the waiting sockets only (the asynchronous acceptor serves the listening socket).
    bool CheckWaiting(uint64_t now);
    // Called with each record that a connection's first data admitted or resumed (the asynchronous
    // server starts its reads there). Set before Start.
    std::function<void(const ServerCore::PlayerPtr&)> OnAdmitted;

    // ---- per client ----
    // Gives a new record its link (called before the record is registered).
    void Attach(const ServerCore::PlayerPtr& client);
    LinkPtr LinkOf(const NetPlayer* client) const;
    // One read of the client's socket when bytes are there; the loss of the stream is handled once,
    // and past the reconnection deadline the client is removed. isSleep turns false when bytes came.
    // On a receive thread the socket is watched by the thread's ReadySet and read only when its mark
    // says bytes may be there.
    void Read(const ServerCore::PlayerPtr& client, bool& isSleep);
    // The bytes of one read (a pooled segment, its count set): counted and handed to the core's
    // reassembly; the segment goes back to the pool.
    void Deliver(const ServerCore::PlayerPtr& client, Link& link, System::SegmentPtr segment);
    // One read of a refused client's socket, its bytes dropped; its hang-up removes it at once.
    void Discard(const ServerCore::PlayerPtr& client, bool& isSleep);
    // A lost link's deadline: the client is removed once it has passed. True when the link is down.
    bool CheckLost(const ServerCore::PlayerPtr& client, uint64_t now);
    // The stream ended or failed: the socket is closed, the deadline set, both loss hooks run. Once.
    void Lose(const ServerCore::PlayerPtr& client, Link& link);
    // The TCP heartbeat: a lost client goes at its deadline; a connected one is probed once its
    // counter passes HeartLimit and removed as redundant once it passed 5 x HeartLimit.
    void CheckHeart(const ServerCore::PlayerPtr& client, uint64_t now);
    // One packet to the socket: written at once or kept whole behind earlier bytes. A client whose
    // kept bytes pass the bound does not read and is removed (logged).
    void Write(const ServerCore::PlayerPtr& client, const std::vector<uint8_t>& packet);
    // Writes bytes kept for the client.
    void Flush(const ServerCore::PlayerPtr& client);
    // Whether bytes are kept for the client.
    bool HasPending(const ServerCore::PlayerPtr& client) const;
    // A removed client's link goes.
    void Forget(const ServerCore::PlayerPtr& client);

    // Closes the listening socket, the waiting sockets and every link.
    void Shut();

private:
    // Whether the receive thread's pass should read the link now: true off a receive thread, when the
    // socket cannot be watched, and while its mark is up (taken down here).
    static bool ShouldRead(Link& link);

    ServerCore& core_;
    mutable std::mutex acceptorMutex_;
    std::shared_ptr<asio::ip::tcp::acceptor> acceptor_;
    // The accept side's owner changes hands only between runs; the lock keeps it honest.
    mutable std::mutex waitingMutex_;
    WaitingSockets waiting_;
    ConcurrentMap<const NetPlayer*, LinkPtr> links_;
};

}  // namespace Net::Server
