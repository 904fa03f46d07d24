// What a request/answer load run measures, whatever carries it: every answer's round trip, then the
// rates and percentiles of one figure; and the loopback address and connect the client pools share.
// Shared by the client pools of the server benchmarks.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "tools/load/FrameWire.h"

namespace bench {

using LoadClock = std::chrono::steady_clock;

// The two message kinds of the server benchmarks: a Local (3) echo and a CallRpc request/answer.
enum class Load { Local, Call };

inline const char* LoadName(Load load) {
    return load == Load::Local ? "Local" : "CallRpc";
}

struct RoundTripFigures {
    double messagesPerSecond = 0;
    // Payload bytes answered per second (one way).
    double bytesPerSecond = 0;
    double p50Us = 0, p99Us = 0, p999Us = 0;
    // Requests sent again because their answer did not come (datagrams lost on the way).
    uint64_t resent = 0;
    bool ok = false;
};

// Collects the round trips of one figure.
class RoundTripRecorder {
public:
    RoundTripRecorder() { latencies_.reserve(1 << 20); }

    void Answered(LoadClock::time_point sent, LoadClock::time_point now) {
        latencies_.push_back(std::chrono::duration<double, std::micro>(now - sent).count());
    }
    void Resent() { ++resent_; }

    RoundTripFigures Finish(double elapsedSeconds, size_t payloadBytes) {
        RoundTripFigures figures;
        figures.resent = resent_;
        if (latencies_.empty() || elapsedSeconds <= 0) return figures;
        std::sort(latencies_.begin(), latencies_.end());
        figures.messagesPerSecond = static_cast<double>(latencies_.size()) / elapsedSeconds;
        figures.bytesPerSecond = figures.messagesPerSecond * static_cast<double>(payloadBytes);
        figures.p50Us = Percentile(latencies_, 0.50);
        figures.p99Us = Percentile(latencies_, 0.99);
        figures.p999Us = Percentile(latencies_, 0.999);
        figures.ok = true;
        return figures;
    }

private:
    std::vector<double> latencies_;
    uint64_t resent_ = 0;
};

inline LoadClock::time_point After(double seconds) {
    return LoadClock::now() +
           std::chrono::duration_cast<LoadClock::duration>(std::chrono::duration<double>(seconds));
}

inline double SecondsSince(LoadClock::time_point start) {
    return std::chrono::duration<double>(LoadClock::now() - start).count();
}

// Runs `step` (which returns false on a failure) until `seconds` have passed; the time taken, or -1 when
// a step failed.
template <class Step>
double RunFor(double seconds, Step&& step) {
    const auto start = LoadClock::now();
    const auto end = After(seconds);
    while (LoadClock::now() < end)
        if (!step()) return -1;
    return SecondsSince(start);
}

// 0 .. count-1 in an order drawn from `random`: the order in which a pool's clients connect.
inline std::vector<size_t> ShuffledOrder(size_t count, std::mt19937& random) {
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

inline sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A TCP socket connected to `address` (the connect blocks), then made non-blocking with Nagle's
// delay off, as the load clients keep one; -1 when it could not connect.
inline int ConnectNonBlocking(const sockaddr_in& address) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

}  // namespace bench
