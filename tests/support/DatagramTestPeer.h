#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "framework/client/kernel/QuillKernel.h"
#include "platform/runtime/Boxed.h"
#include "tests/support/DatagramPacket.h"

namespace tessera::testsupport {

// A datagram server for client tests, on 127.0.0.1 with a port the system picks, on a thread of its
// own. Every client address is a session. A session's identify request ('J' 18 with its PreUserId) is
// answered with the PreUserId when not 0, else the next id from `firstUid`, identity "user<id>", and
// restarts the session's reliable-UDP kernel. ReliableTransport (15) records feed that kernel; the
// records of each package it releases are taken like those of a plain datagram, flagged reliable.
// Heartbeat requests (8) are answered with 9; a Disconnect (22) ends the session.
//
// Every record is kept for the test. A call ('D' record) whose number is in the script is answered on
// its session, by the way it came (plain datagram or kernel package), with a call of that number
// carrying the script's arguments, once `delayMs` of clock time (platform::Clock) has passed. The
// kernels step with platform::Clock too, so a test's manual clock drives their resends.
//
// Anything else a test wants answered (pings, file chunks, ...) goes through Options::onRecord.
// Datagrams whose head does not check out or whose records are malformed are counted and dropped.
// Waits are bounded; Stop, or the destructor, ends the thread.
class DatagramTestPeer {
public:
    struct Received {
        int session = 0;
        // Came in a kernel package rather than a plain datagram.
        bool reliable = false;
        uint32_t tick = 0;
        PacketRecord record;
        // The number of a call ('D' record) that decodes, else 0.
        uint16_t hash = 0;
    };
    struct Options {
        uint32_t firstUid = 1000;
        // The datagram head: CRC8, or MD5 scrambled with `password`.
        DatagramHead head{false, 0};
        // Every session kernel's settings.
        uint16_t mtu = Net::Share::QuillKernel::DefaultMTU;
        int32_t rto = Net::Share::QuillKernel::DefaultRTO;
        Net::Share::FlowControlMode flow = Net::Share::FlowControlMode::Normal;
        // False: a server that never answers identify requests (a handshake then times out).
        bool answerIdentify = true;
        // Called on the peer's thread for every record once it is kept (after the built-in handling), to
        // answer what the peer does not know; it may call Send and SendDatagram.
        std::function<void(DatagramTestPeer& peer, const Received& received)> onRecord;
    };
    static constexpr std::chrono::milliseconds kWait{5000};

    DatagramTestPeer();
    explicit DatagramTestPeer(Options options);
    ~DatagramTestPeer();
    DatagramTestPeer(const DatagramTestPeer&) = delete;
    DatagramTestPeer& operator=(const DatagramTestPeer&) = delete;

    uint16_t Port() const { return port_; }
    asio::ip::udp::endpoint Endpoint() const;

    // Answers every later call of number `hash` with a call of that number carrying `args`.
    void Answer(uint16_t hash, std::vector<platform::Boxed> args, uint32_t delayMs = 0);
    void Silence(uint16_t hash);
    // Sends records to a session: as one plain datagram behind the head, or as one kernel package.
    void Send(int session, Bytes records, bool reliable);
    // Sends bytes as they are, without a head (malformed input).
    void SendDatagram(int session, Bytes bytes);

    std::vector<Received> Records();
    // The PreUserId of every identify request, in arrival order.
    std::vector<uint32_t> IdentifyRequests();
    // The session of the latest client address, 0 before any.
    int LatestSession();
    uint64_t BadDatagrams() const { return bad_.load(); }
    // Waits at most `wait` until `pred(records)` holds, evaluated under the peer's lock on every change.
    template <class Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds wait = kWait) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, wait, [&] { return pred(received_); });
    }
    void Stop();

private:
    struct Session {
        int id = 0;
        asio::ip::udp::endpoint address;
        std::unique_ptr<Net::Share::QuillKernel> kernel;
        // A Disconnect came: the session goes once its datagram is parsed.
        bool ended = false;
    };
    struct Script {
        std::vector<platform::Boxed> args;
        uint32_t delayMs = 0;
    };
    struct Outgoing {
        int session = 0;
        uint32_t due = 0;
        bool reliable = false;
        // Plain: `bytes` is a whole datagram when `raw`, else records to seal.
        bool raw = false;
        Bytes bytes;
    };

    void Run();
    void ReceiveAll();
    void Take(Session& session, const uint8_t* data, size_t size);
    void TakeRecords(Session& session, const std::vector<PacketRecord>& records, bool reliable);
    void TakeRecord(Session& session, const PacketRecord& record, bool reliable);
    void Deliver(Session& session);
    void SendDue();
    void Write(const asio::ip::udp::endpoint& to, const Bytes& datagram);
    void ResetKernel(Session& session);
    Session* Find(int id);

    Options options_;
    asio::io_context io_;
    asio::ip::udp::socket socket_;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> bad_{0};
    // Peer thread only.
    std::map<asio::ip::udp::endpoint, Session> sessions_;
    std::vector<uint8_t> buffer_;
    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint16_t, Script> script_;
    std::vector<Received> received_;
    std::vector<uint32_t> identifies_;
    std::vector<Outgoing> outgoing_;
    uint32_t nextUid_ = 0;
    int nextSession_ = 0;
    int latest_ = 0;
    std::thread thread_;
};

}  // namespace tessera::testsupport
