// Thousands of raw TCP clients of the framework's servers, driven from one thread with epoll: each
// connects without blocking, sends its previous user id once connected, and hands every record of
// every whole frame the server sends it to the caller (as the load generator reads them). A client
// can be closed (FIN) or reset (RST), and can stop reading. For load runs that need more sockets than
// poll() serves well.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include "tools/load/FrameWire.h"
#include "tools/load/RoundTrips.h"
#include "tools/load/WireRecords.h"

namespace bench {

class RawClientPool {
public:
    using Clock = std::chrono::steady_clock;

    struct Client {
        int fd = -1;
        bool connected = false;  // the connect completed and the previous user id went out
        bool ended = false;      // the server closed it, or it failed
        bool reading = true;     // false: the pool leaves what arrives in the socket
        Bytes in;                // the start of a frame not whole yet
        Bytes request{0};        // the previous user id (count byte, little-endian bytes)
        Clock::time_point started;
    };

    explicit RawClientPool(uint16_t port)
        : epoll_(epoll_create1(EPOLL_CLOEXEC)), address_(LoopbackAddress(port)) {}
    ~RawClientPool() {
        for (size_t i = 0; i < clients_.size(); ++i) Close(i);
        close(epoll_);
    }
    RawClientPool(const RawClientPool&) = delete;
    RawClientPool& operator=(const RawClientPool&) = delete;

    // Starts one more client's connect; its index. The client is `ended` at once when the socket
    // could not be made.
    size_t Connect(Bytes request = Bytes{0}) {
        const size_t index = clients_.size();
        Client& client = clients_.emplace_back();
        client.request = std::move(request);
        client.started = Clock::now();
        client.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (client.fd < 0) {
            client.ended = true;
            return index;
        }
        const int one = 1;
        setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int result =
            ::connect(client.fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_);
        if (result != 0 && errno != EINPROGRESS) {
            End(index);
            return index;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        event.data.u64 = index;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, client.fd, &event);
        return index;
    }

    size_t Size() const { return clients_.size(); }
    Client& operator[](size_t index) { return clients_[index]; }
    const Client& operator[](size_t index) const { return clients_[index]; }

    // Writes all of `bytes` to a connected client; false (and the client ended) when it cannot.
    bool Send(size_t index, const Bytes& bytes) {
        Client& client = clients_[index];
        if (client.ended || !client.connected) return false;
        if (SendAll(client.fd, bytes)) return true;
        End(index);
        return false;
    }

    // Stops (or resumes) reading a client: unread bytes pile up in its socket, then in the server.
    void SetReading(size_t index, bool reading) {
        Client& client = clients_[index];
        client.reading = reading;
        if (client.fd < 0) return;
        epoll_event event{};
        event.events = (reading ? EPOLLIN | EPOLLRDHUP : 0u) | (client.connected ? 0u : EPOLLOUT);
        event.data.u64 = index;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, client.fd, &event);
    }

    // An orderly close (FIN).
    void Close(size_t index) { End(index); }

    // An abortive close: the kernel sends RST and drops whatever was not sent yet.
    void Reset(size_t index) {
        Client& client = clients_[index];
        if (client.fd >= 0) {
            const linger abort{1, 0};
            setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        End(index);
    }

    // Waits up to `timeoutMs` for events and handles them: `onRecord(index, record)` for every record
    // of every whole frame read (its body valid during the call only), `onEnd(index)` once for a
    // client the server closed (or whose connect failed). A malformed frame (a wrong head check byte,
    // a body over the servers' bound, records that do not fit) ends its client with a log line. The
    // number of events.
    template <class OnRecord, class OnEnd>
    int Poll(int timeoutMs, OnRecord&& onRecord, OnEnd&& onEnd) {
        epoll_event events[512];
        const int ready = epoll_wait(epoll_, events, 512, timeoutMs);
        for (int e = 0; e < ready; ++e) {
            const size_t index = events[e].data.u64;
            Client& client = clients_[index];
            if (client.ended) continue;
            if (!client.connected && (events[e].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
                if (!Connected(index)) {
                    onEnd(index);
                    continue;
                }
            }
            if (client.reading && (events[e].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
                if (!Read(index, onRecord)) onEnd(index);
        }
        return ready;
    }

private:
    bool Connected(size_t index) {
        Client& client = clients_[index];
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            End(index);
            return false;
        }
        client.connected = true;
        SetReading(index, client.reading);
        if (!client.request.empty() && !SendAll(client.fd, client.request)) {
            End(index);
            return false;
        }
        return true;
    }

    // Reads what is there; false when the client ended.
    template <class OnRecord>
    bool Read(size_t index, OnRecord& onRecord) {
        Client& client = clients_[index];
        uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                End(index);
                return false;
            }
            if (n < 0) return true;
            client.in.insert(client.in.end(), buffer, buffer + n);
            // A handler may close or reset the client (which clears `in`): the reading stops there.
            const LoadGenerator::StreamError error =
                LoadGenerator::TakeServerRecords(client.in, [&](const ServerRecord& record) {
                    onRecord(index, record);
                    return !client.ended;
                });
            if (client.ended) return false;
            if (error != LoadGenerator::StreamError::None) {
                std::fprintf(stderr, "client %zu: %s; closed\n", index,
                             LoadGenerator::StreamErrorText(error));
                End(index);
                return false;
            }
            if (static_cast<size_t>(n) < sizeof buffer) return true;
        }
    }

    void End(size_t index) {
        Client& client = clients_[index];
        if (client.fd >= 0) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, client.fd, nullptr);
            close(client.fd);
        }
        client.fd = -1;
        client.ended = true;
        client.in.clear();
        client.in.shrink_to_fit();
    }

    int epoll_;
    sockaddr_in address_;
    std::deque<Client> clients_;  // a client added from a callback moves no other
};

}  // namespace bench
