// ENet's reliable channel as the datagram peer of the server benchmarks, through ENet's public API: an
// echo server host on one thread, and many client hosts (one socket each, as separate clients have)
// driven from one thread through one epoll set. Each request is one reliable packet on channel 0 holding the
// same record bytes a Quill client would send; the server sends every packet back on the same channel.
#pragma once

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "tools/load/FrameWire.h"
#include "tools/load/ReadySockets.h"
#include "tools/load/RoundTrips.h"

namespace bench {

// Starts ENet once, then measures echo round trips over loopback between a server thread and a
// pool of clients. The server's Port() feeds Connect, which must return true before Measure,
// because requests go out through the peers it creates. Client events reach the program through
// Pump and Service, and in Measure the answer callback sends the next request, so each client
// keeps one request in flight.
inline bool EnetReady() {
    // The static keeps the first result, so a failed start is not retried.
    static const bool ready = enet_initialize() == 0;
    return ready;
}

class EnetEchoServer {
public:
    EnetEchoServer() {
        if (!EnetReady()) return;
        ENetAddress local{};
        enet_address_set_host(&local, "127.0.0.1");
        // Port 0 lets the system choose a free port, which is why the bound address is read back
        // from the socket below.
        local.port = 0;
        host_ = enet_host_create(&local, 4000, 1, 0, 0);
        if (host_ == nullptr) return;
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        // Started last, once host_ and port_ are set; after an earlier return Port() stays 0 and
        // no thread exists.
        thread_ = std::thread([this] { Run(); });
    }
    ~EnetEchoServer() {
        // Run uses host_ until it sees the flag, so the join must come before the host is
        // destroyed.
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        if (host_ != nullptr) enet_host_destroy(host_);
    }
    EnetEchoServer(const EnetEchoServer&) = delete;
    EnetEchoServer& operator=(const EnetEchoServer&) = delete;
    uint16_t Port() const { return port_; }

private:
    void Run() {
        while (!stop_.load()) {
            ENetEvent event;
            // The 1 ms timeout bounds how long an idle server takes to notice stop_.
            if (enet_host_service(host_, &event, 1) <= 0) continue;
            do {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // ENet copies the bytes into the new packet, so the received one can be
                    // destroyed once the echo is queued.
                    ENetPacket* echo = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                          ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(event.peer, 0, echo);
                    enet_packet_destroy(event.packet);
                }
            } while (enet_host_check_events(host_, &event) > 0);
        }
    }

    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class EnetClientPool {
public:
    EnetClientPool() = default;
    EnetClientPool(const EnetClientPool&) = delete;
    EnetClientPool& operator=(const EnetClientPool&) = delete;
    ~EnetClientPool() {
        for (auto& c : clients_)
            if (c.host != nullptr) enet_host_destroy(c.host);
    }

    bool Connect(uint16_t port, size_t count, std::mt19937& random) {
        if (!EnetReady()) return false;
        clients_.resize(count);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = port;
        const auto t0 = LoadClock::now();
        for (const size_t i : ShuffledOrder(count, random)) {
            Client& c = clients_[i];
            // Stored in clients_ at once, so the destructor frees the hosts already made when a
            // later step returns false.
            c.host = enet_host_create(nullptr, 1, 1, 0, 0);
            if (c.host == nullptr) return false;
            c.peer = enet_host_connect(c.host, &to, 1, 0);
            if (c.peer == nullptr) return false;
            // Sends the connection request now instead of at the first service call.
            enet_host_flush(c.host);
            if (!ready_.Add(static_cast<int>(c.host->socket), i)) return false;
        }
        const auto until = After(30);
        size_t connected = 0;
        while (connected < count && LoadClock::now() < until) {
            if (!Pump(1, [](Client&) {})) return false;
            connected = static_cast<size_t>(
                std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.connected; }));
        }
        if (connected < count) return false;
        // Set only on success and counted from before the first host was created: 1000 clients in
        // 0.5 s give 2000 per second.
        connectSeconds_ = SecondsSince(t0);
        return true;
    }

    double ConnectionsPerSecond() const {
        return connectSeconds_ > 0 ? static_cast<double>(clients_.size()) / connectSeconds_ : 0;
    }

    RoundTripFigures Measure(Load load, size_t payload, double seconds) {
        const Bytes request =
            load == Load::Call ? CallRecord(payload) : Record('J', 3, Bytes(std::max<size_t>(payload, 4), 7));
        RoundTripRecorder recorder;
        for (auto& c : clients_) Request(c, request);
        const double elapsed = RunFor(seconds, [&] {
            return Pump(1, [&](Client& c) {
                // The round trip is recorded first, because Request overwrites c.sent.
                recorder.Answered(c.sent, LoadClock::now());
                Request(c, request);
            });
        });
        bool ok = elapsed >= 0;
        // Drains the requests still in flight, without recording them or sending more, so that a
        // later Measure cannot take an old answer for its own. If any stays unanswered for 30 s,
        // the result is empty figures.
        const auto until = After(30);
        while (ok && LoadClock::now() < until &&
               std::any_of(clients_.begin(), clients_.end(), [](const Client& c) { return c.waiting; }))
            ok = Pump(1, [](Client&) {});
        if (!ok || std::any_of(clients_.begin(), clients_.end(), [](const Client& c) { return c.waiting; }))
            return {};
        return recorder.Finish(elapsed, payload);
    }

private:
    struct Client {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        bool connected = false;
        bool waiting = false;
        LoadClock::time_point sent;
    };

    void Request(Client& c, const Bytes& request) {
        c.waiting = true;
        // Taken before the packet is built, so the round trip includes ENet's copy and send.
        c.sent = LoadClock::now();
        enet_peer_send(c.peer, 0,
                       enet_packet_create(request.data(), request.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(c.host);
    }

    // Services every host whose socket is readable, and every host each 5 ms for ENet's timers
    // (resends, acknowledgements, pings).
    template <class OnAnswer>
    bool Pump(int timeoutMs, OnAnswer&& onAnswer) {
        const bool ok = ready_.Wait(timeoutMs, [&](size_t i) { return Service(clients_[i], onAnswer); });
        if (!ok) return false;
        if (LoadClock::now() < nextSweep_) return true;
        nextSweep_ = LoadClock::now() + std::chrono::milliseconds(5);
        for (auto& c : clients_)
            if (!Service(c, onAnswer)) return false;
        return true;
    }

    template <class OnAnswer>
    bool Service(Client& c, OnAnswer& onAnswer) {
        ENetEvent event;
        while (enet_host_service(c.host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                c.connected = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // ENet also reports a connection attempt that timed out this way, so one lost
                // client ends the whole Connect or Measure.
                return false;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                if (c.waiting) {
                    // Cleared before the callback, which may call Request and set it again; in the
                    // reverse order the next answer would be ignored and the client would stall.
                    c.waiting = false;
                    onAnswer(c);
                }
            }
        }
        return true;
    }

    std::vector<Client> clients_;
    ReadySockets ready_;
    // Starts at the clock's epoch, so the first Pump already sweeps every host.
    LoadClock::time_point nextSweep_;
    double connectSeconds_ = 0;
};

}  // namespace bench
