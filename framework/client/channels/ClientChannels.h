#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/channels/FileTransfer.h"
#include "framework/client/core/CallbackList.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Client {
class ClientBase;
}

namespace Net::Client::Channels {

// The client's side channels beside requests and pushes: file transfer, LAN discovery, ping, the peer
// address for a direct connection (P2P) and the host reachability test. One per client
// (ClientBase::Channels()); the client's command dispatch hands it the P2P, SendFile and Download
// records, and its close ends the open transfers. Every result reaches the game on the main thread.
//
// The ping answer itself (PingCallback) and the port switch are handled by the client's dispatch; their
// events are the client's OnPingCallback and OnSwitchPortHandle.
class ClientChannels {
public:
    using DiscoveryResult = std::function<void(bool found, const std::string& text)>;

    explicit ClientChannels(ClientBase& client);
    // Stops a discovery under way and closes the transfers (unfinished incoming files are deleted).
    ~ClientChannels();
    ClientChannels(const ClientChannels&) = delete;
    ClientChannels& operator=(const ClientChannels&) = delete;

    FileTransfer& Files() { return files_; }

    // ---- ping ----
    // Queues a Ping (24) with the current tick on the unreliable queue; the answer's round-trip time
    // reaches the client's OnPingCallback.
    void Ping();
    // The same; `callback` hears this ping's answer only, once, on the main thread (after
    // OnPingCallback). At most kMaxPendingPings wait for their answers; past that the oldest is dropped.
    void Ping(std::function<void(uint32_t)> callback);
    static constexpr size_t kMaxPendingPings = 64;
    // The callback of the oldest unanswered Ping(callback) that carried `tick`, taken; or empty.
    std::function<void(uint32_t)> TakePingAnswer(uint32_t tick);
    // One ICMP echo to `host` (1000 ms time-out); false where the machine refuses an ICMP socket.
    static bool PingServer(const std::string& host);

    // ---- P2P ----
    // Asks the server for the end point of user `uid` (P2P, 28, reliable queue).
    void GetP2P(int32_t uid);
    // The peer's end point from the server's answer.
    CallbackList<const PeerEndPoint&> OnP2PCallback;

    // ---- LAN discovery ----
    // Where the probe goes: the limited broadcast address unless set (tests aim at 127.0.0.1).
    void SetBroadcastTarget(std::string address);
    std::string BroadcastTarget() const;
    // One discovery exchange on a thread of its own, at the client's port or at `port`. `result` (may be
    // empty) gets (true, the server's address) or (false, the failure's text) on the main thread; the
    // future gives the same flag at once.
    std::shared_future<bool> Broadcast(DiscoveryResult result);
    std::shared_future<bool> Broadcast(int32_t port = 9543, DiscoveryResult result = {});

    // ---- the client's side ----
    // A P2P, SendFile or Download record, on the receiving side.
    void Dispatch(const Share::RPCModel& model);
    // The client closed.
    void OnClientClose();

private:
    void SendPing(uint32_t now);

    ClientBase& client_;
    FileTransfer files_;
    mutable std::mutex mutex_;
    std::string broadcastTarget_;
    struct Discovery {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::list<Discovery> discoveries_;
    // The callbacks of Ping(callback) by the tick their ping carried, oldest first.
    std::deque<std::pair<uint32_t, std::function<void(uint32_t)>>> pendingPings_;
};

}  // namespace Net::Client::Channels
