// The framework's TCP servers under load, beside a bare Asio server speaking the same frames:
// connections accepted and identified per second, Local (3) echo round trips and CallRpc
// request/answer round trips with 1, 100 and 1000 clients (messages per second, p50 and p99 of the
// round trip). Each server runs in its own child process (this program with --serve); the clients run
// in this process, one thread driving every socket with poll(), one request in flight per client.
//
//   bench_server_transports_bench [seconds per figure, default 2]
//   bench_server_transports_bench --serve tcp|iocp|bare     (a server on a free port; prints it)
//
// The bare server echoes every frame, so its CallRpc figure is an echo as well.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareFrameServer.h"
#include "bench/load/FrameWire.h"
#include "bench/load/ServerProcess.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/RPCModel.h"
#include "framework/server/transports/TcpServer.h"
#include "framework/server/transports/TcpServerIocp.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Bytes;
constexpr int kServerThreads = 4;

// ---- the server side ----

// Answers every call with the same number and parameters.
template <class Base>
class AnsweringServer : public Base {
public:
    AnsweringServer() { this->MaxThread = kServerThreads; }
    ~AnsweringServer() override { this->Close(); }
    void OnRpcExecute(const Net::Server::ServerCore::PlayerPtr& client,
                      const Net::Share::RPCModel& model) override {
        this->SendRT(client, model.methodHash, model.pars);
    }
};

int Serve(const std::string& kind) {
    const sigset_t stop = bench::BlockStopSignal();
    Net::Event::ThreadManager::Init();
    Net::Event::ThreadManager::Start();
    std::unique_ptr<bench::BareFrameServer> bare;
    std::unique_ptr<Net::Server::ServerCore> framework;
    uint16_t port = 0;
    if (kind == "bare") {
        bare = std::make_unique<bench::BareFrameServer>(0, kServerThreads);
        port = bare->Port();
    } else if (kind == "tcp") {
        auto server = std::make_unique<AnsweringServer<Net::Server::TcpServer<>>>();
        server->OnlineLimit = 5000;
        server->Run(0);
        port = server->LocalPort();
        framework = std::move(server);
    } else {
        auto server = std::make_unique<AnsweringServer<Net::Server::TcpServerIocp<>>>();
        server->OnlineLimit = 5000;
        server->Run(0);
        port = server->LocalPort();
        framework = std::move(server);
    }
    bench::AnnouncePortAndWait(stop, port);
    if (framework) framework->Close();
    bare.reset();
    Net::Event::ThreadManager::Stop();
    return 0;
}

// ---- the client side ----

struct Client {
    int fd = -1;
    Bytes in;
    Clock::time_point sent;
    bool waiting = false;
};

// Reads what is there for every ready client and counts the frames each completed; `onFrame` sees them.
template <class OnFrame>
bool Pump(std::vector<Client>& clients, std::vector<pollfd>& fds, int timeoutMs, OnFrame&& onFrame) {
    if (poll(fds.data(), fds.size(), timeoutMs) < 0) return false;
    uint8_t buffer[65536];
    for (size_t i = 0; i < clients.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = recv(clients[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        clients[i].in.insert(clients[i].in.end(), buffer, buffer + n);
        for (int frames = bench::TakeFrames(clients[i].in); frames > 0; --frames) onFrame(i);
    }
    return true;
}

struct Figures {
    double connectionsPerSecond = 0;
    double messagesPerSecond = 0;
    double p50Us = 0, p99Us = 0;
    bool ok = false;
};

// Every client sends one request and gets one frame back, until all have.
bool OneEach(std::vector<Client>& clients, std::vector<pollfd>& fds, const Bytes& request) {
    size_t left = clients.size();
    std::vector<bool> done(clients.size(), false);
    for (auto& c : clients)
        if (!bench::SendAll(c.fd, request)) return false;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (left > 0 && Clock::now() < until)
        if (!Pump(clients, fds, 100, [&](size_t i) {
                if (!done[i]) done[i] = true, --left;
            }))
            return false;
    return left == 0;
}

Figures Load(uint16_t port, size_t count, const Bytes& request, double seconds, bool measureConnect) {
    Figures figures;
    std::vector<Client> clients(count);
    std::vector<pollfd> fds(count);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto t0 = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        clients[i].fd = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(clients[i].fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return figures;
        const int one = 1;
        setsockopt(clients[i].fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fcntl(clients[i].fd, F_SETFL, O_NONBLOCK);
        fds[i] = {clients[i].fd, POLLIN, 0};
        if (!bench::SendAll(clients[i].fd, Bytes{0})) return figures;
    }
    // Identified once each has its identify reply; logged in once each has the frame its first
    // request draws (the framework's identify reply at login, the bare server's echo).
    size_t identified = 0;
    std::vector<bool> got(count, false);
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (identified < count && Clock::now() < until)
        if (!Pump(clients, fds, 100, [&](size_t i) {
                if (!got[i]) got[i] = true, ++identified;
            }))
            return figures;
    if (identified < count) return figures;
    const double connectSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (measureConnect) figures.connectionsPerSecond = count / connectSeconds;
    if (!OneEach(clients, fds, bench::CallFrame())) return figures;

    std::vector<double> latencies;
    latencies.reserve(1 << 20);
    for (auto& c : clients) {
        c.sent = Clock::now();
        if (!bench::SendAll(c.fd, request)) return figures;
    }
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    uint64_t answered = 0;
    bool ok = true;
    while (ok && Clock::now() < end) {
        ok = Pump(clients, fds, 10, [&](size_t i) {
            const auto now = Clock::now();
            latencies.push_back(std::chrono::duration<double, std::micro>(now - clients[i].sent).count());
            ++answered;
            clients[i].sent = now;
            ok = ok && bench::SendAll(clients[i].fd, request);
        });
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& c : clients) close(c.fd);
    if (!ok || latencies.empty()) return figures;
    std::sort(latencies.begin(), latencies.end());
    figures.messagesPerSecond = answered / elapsed;
    figures.p50Us = bench::Percentile(latencies, 0.50);
    figures.p99Us = bench::Percentile(latencies, 0.99);
    figures.ok = true;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    Net::Share::RegisterShareTypes();
    if (argc == 3 && std::string(argv[1]) == "--serve") return Serve(argv[2]);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    bench::RaiseDescriptorLimit();
    const auto cores = bench::CoreSplit::Halves();

    const struct {
        const char* name;
        const char* kind;
    } servers[] = {{"TcpServer", "tcp"}, {"TcpServerIocp", "iocp"}, {"bare Asio", "bare"}};
    std::printf("%-14s %-8s %7s %12s %12s %10s %10s\n", "server", "load", "clients", "conn/s", "msg/s",
                "p50 us", "p99 us");
    for (const auto& server : servers) {
        for (const size_t clients : {size_t{1}, size_t{100}, size_t{1000}}) {
            for (const bool call : {false, true}) {
                bench::ServerProcess child = bench::SpawnServer({"--serve", server.kind}, cores);
                if (child.port == 0) {
                    std::printf("%-14s could not start\n", server.name);
                    bench::StopServer(child);
                    continue;
                }
                const Figures f = Load(child.port, clients, call ? bench::CallFrame() : bench::LocalFrame(),
                                       seconds, !call);
                bench::StopServer(child);
                if (!f.ok) {
                    std::printf("%-14s %-8s %7zu   failed\n", server.name, call ? "CallRpc" : "Local",
                                clients);
                    continue;
                }
                const std::string connections =
                    call ? "-" : std::to_string(static_cast<long>(f.connectionsPerSecond));
                std::printf("%-14s %-8s %7zu %12s %12.0f %10.0f %10.0f\n", server.name,
                            call ? "CallRpc" : "Local", clients, connections.c_str(), f.messagesPerSecond,
                            f.p50Us, f.p99Us);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
