// Many TCP clients of the framework's servers driven from one thread through one epoll set: each connects,
// sends its previous user id (0) and waits for its identify reply, logs in with one call, then keeps
// one request in flight per figure. Speaks the frames of FrameWire.h.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tools/load/FrameWire.h"
#include "tools/load/ReadySockets.h"
#include "tools/load/RoundTrips.h"

namespace bench {

class TcpClientPool {
public:
    TcpClientPool() = default;
    TcpClientPool(const TcpClientPool&) = delete;
    TcpClientPool& operator=(const TcpClientPool&) = delete;
    ~TcpClientPool() {
        for (auto& c : clients_)
            if (c.fd >= 0) close(c.fd);
    }

    // Connects `count` clients in an order drawn from `random`, each identified and logged in.
    bool Connect(uint16_t port, size_t count, std::mt19937& random) {
        clients_.resize(count);
        sockaddr_in address = LoopbackAddress(port);
        const auto t0 = LoadClock::now();
        for (const size_t i : ShuffledOrder(count, random)) {
            Client& c = clients_[i];
            c.fd = ConnectNonBlocking(address);
            if (c.fd < 0) return false;
            if (!ready_.Add(c.fd, i)) return false;
            if (!SendAll(c.fd, Bytes{0})) return false;
        }
        // Identified once each has its identify reply; logged in once each has the frame its first
        // request draws (the framework's identify reply at login, the bare server's echo).
        if (!EveryoneAnswered()) return false;
        connectSeconds_ = SecondsSince(t0);
        for (auto& c : clients_)
            if (!SendAll(c.fd, CallFrame())) return false;
        return EveryoneAnswered();
    }

    double ConnectionsPerSecond() const {
        return connectSeconds_ > 0 ? static_cast<double>(clients_.size()) / connectSeconds_ : 0;
    }

    // Every client keeps one request in flight for `seconds`; the answers still out are awaited after.
    RoundTripFigures Measure(Load load, size_t payload, double seconds) {
        const Bytes request = load == Load::Call ? CallFrame(payload) : LocalFrame(payload);
        RoundTripRecorder recorder;
        for (auto& c : clients_) {
            c.sent = LoadClock::now();
            if (!SendAll(c.fd, request)) return {};
        }
        bool ok = true;
        const double elapsed = RunFor(seconds, [&] {
            return Pump(10,
                        [&](Client& c) {
                            const auto now = LoadClock::now();
                            recorder.Answered(c.sent, now);
                            c.sent = now;
                            ok = ok && SendAll(c.fd, request);
                        }) &&
                   ok;
        });
        if (elapsed < 0 || !EveryoneAnswered()) return {};
        return recorder.Finish(elapsed, payload);
    }

private:
    struct Client {
        int fd = -1;
        Bytes in;
        LoadClock::time_point sent;
    };

    // Reads what is there for every ready client; `onFrame` sees each whole frame's client.
    template <class OnFrame>
    bool Pump(int timeoutMs, OnFrame&& onFrame) {
        return ready_.Wait(timeoutMs, [&](size_t i) {
            Client& c = clients_[i];
            const ssize_t n = recv(c.fd, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (n < 0 && errno == EAGAIN) return true;
            if (n <= 0) return false;
            c.in.insert(c.in.end(), buffer_.begin(), buffer_.begin() + n);
            for (int frames = TakeFrames(c.in); frames > 0; --frames) onFrame(c);
            return true;
        });
    }

    // Waits (30 s at most) until every client has one more frame: the answer to what it sent last.
    bool EveryoneAnswered() {
        size_t left = clients_.size();
        std::vector<char> done(clients_.size(), 0);
        const auto until = After(30);
        while (left > 0 && LoadClock::now() < until) {
            if (!Pump(100, [&](Client& c) {
                    const size_t i = static_cast<size_t>(&c - clients_.data());
                    if (!done[i]) done[i] = 1, --left;
                }))
                return false;
        }
        return left == 0;
    }

    std::vector<Client> clients_;
    ReadySockets ready_;
    Bytes buffer_ = Bytes(65536);
    double connectSeconds_ = 0;
};

}  // namespace bench
