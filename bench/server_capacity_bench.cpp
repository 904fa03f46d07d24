// How many clients the framework's TCP servers hold and what faulty clients leave behind, beside a
// bare Asio server speaking the same frames. Each server runs in a child process of its own (this
// program with --serve) on half the cores; the raw clients run here on the other half, one thread
// driving every socket with epoll.
//
//   bench_server_capacity_bench [--scenario capacity|faults|quill|all] [--runs N] [--seed S]
//                               [--clients N] [--limit L] [--idle SECONDS]
//   bench_server_capacity_bench --serve tcp|iocp|bare|quill LIMIT LINE RECONNECT_MS HEART_MS
//
// capacity: `--clients` (default 7000) connect; LIMIT (default 2000) are admitted, the next ones wait
//   with the positions the server sends, the last is refused with ServerFull (LINE = clients - LIMIT).
//   Admitted clients leaving (the Disconnect command) admit the waiting ones in order. Figures: clients
//   identified per second and the time to identify (p50/p99) of the admitted ones, resident memory per
//   client, and the server's processor time while idle, with no clients and with LIMIT clients.
// faults: clients that die mid-frame, never identify, go silent or stop reading, while steady clients
//   keep their echo round trips going; afterwards every record is gone (the server's own counts),
//   the descriptors are back and the user ids are used again.
// quill: QuillClients behind lossy relays beside clean ones, numbered messages sent back by the
//   QuillServer: exact and in order for all; then the lossy ones vanish and their records must go.
// Every run is bounded (each wait has a deadline) and stops by itself; the seed picks which clients
// leave and which fail how.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BareFrameServer.h"
#include "bench/load/CapacityRun.h"
#include "bench/load/FaultRun.h"
#include "bench/load/QuillFaultRun.h"
#include "tools/load/ServerProcess.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/ByteArray.h"
#include "framework/server/transports/QuillServer.h"
#include "framework/server/transports/TcpServer.h"
#include "framework/server/transports/TcpServerIocp.h"

namespace {

constexpr int kServerThreads = 4;

// ---- the server side ----

// Echoes calls, and answers the status call with its own counts (bench::ServerStatus, in that order).
template <class Base>
class CountingServer : public Base {
public:
    CountingServer() {
        this->MaxThread = kServerThreads;
        // A logged-in client's 4-byte message comes back to it (the numbered messages of the Quill run).
        this->OnRevdBufferHandle.Add(
            [this](const Net::Server::ServerCore::PlayerPtr& client, const Net::Share::RPCModel& model) {
                if (model.cmd != Net::Share::NetCmd::OtherCmd || model.count != 4) return;
                const uint8_t* at = model.buffer->data() + model.index;
                this->SendRT(client, Net::System::NewByteArray(std::vector<uint8_t>(at, at + 4)));
            });
    }
    ~CountingServer() override { this->Close(); }
    void OnRpcExecute(const Net::Server::ServerCore::PlayerPtr& client,
                      const Net::Share::RPCModel& model) override {
        if (model.methodHash != bench::kStatusHash) {
            this->SendRT(client, model.methodHash, model.pars);
            return;
        }
        this->SendRT(
            client, bench::kStatusCmd,
            Net::System::NewByteArray(bench::StatusBody({static_cast<uint32_t>(this->AllClients.Count()),
                                                         static_cast<uint32_t>(this->UIDClients.Count()),
                                                         static_cast<uint32_t>(this->QueueUp.Count()),
                                                         static_cast<uint32_t>(this->Players.Count()),
                                                         static_cast<uint32_t>(this->CurrUserID)})));
    }
};

template <class Server>
std::unique_ptr<Net::Server::ServerCore> StartFramework(int limit, int line, int reconnectMs, int heartMs) {
    auto server = std::make_unique<CountingServer<Server>>();
    server->OnlineLimit = limit;
    server->LineUp = line;
    server->ReconnectionTimeout = static_cast<uint32_t>(reconnectMs);
    if (heartMs > 0) server->SetHeartInterval(heartMs);
    server->Run(0);
    return server;
}

int Serve(const std::string& kind, int limit, int line, int reconnectMs, int heartMs) {
    const sigset_t stop = bench::BlockStopSignal();
    bench::RaiseDescriptorLimit();
    Net::Event::ThreadManager::Init();
    Net::Event::ThreadManager::Start();
    std::unique_ptr<bench::BareFrameServer> bare;
    std::unique_ptr<Net::Server::ServerCore> framework;
    uint16_t port = 0;
    if (kind == "bare") {
        bare = std::make_unique<bench::BareFrameServer>(0, kServerThreads);
        port = bare->Port();
    } else if (kind == "tcp") {
        framework = StartFramework<Net::Server::TcpServer<>>(limit, line, reconnectMs, heartMs);
        port = static_cast<Net::Server::TcpServer<>&>(*framework).LocalPort();
    } else if (kind == "iocp") {
        framework = StartFramework<Net::Server::TcpServerIocp<>>(limit, line, reconnectMs, heartMs);
        port = static_cast<Net::Server::TcpServerIocp<>&>(*framework).LocalPort();
    } else if (kind == "quill") {
        framework = StartFramework<Net::Server::QuillServer<>>(limit, line, reconnectMs, heartMs);
        port = static_cast<Net::Server::QuillServer<>&>(*framework).LocalPort();
    }
    bench::AnnouncePortAndWait(stop, port);
    if (framework) framework->Close();
    framework.reset();
    bare.reset();
    Net::Event::ThreadManager::Stop();
    return 0;
}

// ---- the runs ----

struct Options {
    std::string scenario = "all";
    int runs = 5;
    uint32_t seed = 36;
    int clients = 7000;
    int limit = 2000;
    double idleSeconds = 10;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--scenario") options.scenario = value;
        if (key == "--runs") options.runs = std::max(1, std::atoi(value));
        if (key == "--seed") options.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        if (key == "--clients") options.clients = std::max(3, std::atoi(value));
        if (key == "--limit") options.limit = std::max(1, std::atoi(value));
        if (key == "--idle") options.idleSeconds = std::max(0.5, std::atof(value));
    }
    options.limit = std::min(options.limit, options.clients - 2);
    return options;
}

void RunCapacity(const Options& options, const bench::CoreSplit& cores) {
    const struct {
        const char* name;
        const char* kind;
    } servers[] = {{"TcpServer", "tcp"}, {"TcpServerIocp", "iocp"}, {"bare Asio", "bare"}};
    const int line = options.clients - options.limit;
    std::printf("capacity: %d clients, OnlineLimit %d, LineUp %d, idle %.1f s, %d runs, nproc %u\n",
                options.clients, options.limit, line, options.idleSeconds, options.runs,
                std::thread::hardware_concurrency());
    std::vector<bench::CapacityFigures> all[3];
    for (int run = 0; run < options.runs; ++run) {
        for (int s = 0; s < 3; ++s) {
            const bool bare = std::string(servers[s].kind) == "bare";
            bench::ServerProcess child =
                bench::SpawnServer({"--serve", servers[s].kind, std::to_string(options.limit),
                                    std::to_string(line), "10000", "0"},
                                   cores);
            bench::CapacityFigures figures;
            if (child.port == 0)
                figures.failure = "the server did not start";
            else
                figures = bench::MeasureCapacity(child, options.clients, options.limit, bare,
                                                 options.idleSeconds, options.seed + run);
            bench::StopServer(child);
            bench::PrintCapacity(servers[s].name, run, figures);
            all[s].push_back(figures);
        }
    }
    bench::PrintCapacityMedians({servers[0].name, servers[1].name, servers[2].name}, all);
}

void RunFaults(const Options& options, const bench::CoreSplit& cores) {
    std::printf("faults: %d runs, seed %u, nproc %u\n", options.runs, options.seed,
                std::thread::hardware_concurrency());
    for (const char* kind : {"tcp", "iocp"}) {
        for (int run = 0; run < options.runs; ++run) {
            // A lost connection's record is kept 1 s for its return; silent clients are probed every 500 ms.
            bench::ServerProcess child =
                bench::SpawnServer({"--serve", kind, "1000", "1000", "1000", "500"}, cores);
            const bench::FaultFigures figures =
                child.port == 0 ? bench::FaultFigures{} : bench::RunFaultCases(child, options.seed + run);
            bench::StopServer(child);
            bench::PrintFaults(kind[0] == 't' ? "TcpServer" : "TcpServerIocp", run, figures);
        }
    }
}

// 4 clients behind lossy relays (25 % loss, 25 % duplication each way) beside 4 on the clean loopback,
// numbered messages for 5 s; the heartbeat checks every 500 ms.
void RunQuill(const Options& options, const bench::CoreSplit& cores) {
    std::printf("quill: %d runs, seed %u, nproc %u\n", options.runs, options.seed,
                std::thread::hardware_concurrency());
    for (int run = 0; run < options.runs; ++run) {
        bench::ServerProcess child =
            bench::SpawnServer({"--serve", "quill", "1000", "1000", "1000", "500"}, cores);
        bench::QuillFigures figures;
        if (child.port == 0)
            figures.failure = "the server did not start";
        else
            figures = bench::QuillFaultRunner(child.port, options.seed + run, 4, 4, 0.25).Run(5);
        bench::StopServer(child);
        bench::PrintQuill(run, figures);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Net::Share::RegisterShareTypes();
    if (argc == 7 && std::string(argv[1]) == "--serve")
        return Serve(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    const Options options = Parse(argc, argv);
    bench::RaiseDescriptorLimit();
    const auto cores = bench::CoreSplit::Halves();
    if (options.scenario == "capacity" || options.scenario == "all") RunCapacity(options, cores);
    if (options.scenario == "faults" || options.scenario == "all") RunFaults(options, cores);
    if (options.scenario == "quill" || options.scenario == "all") RunQuill(options, cores);
    return 0;
}
