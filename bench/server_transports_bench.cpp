// The framework's servers under load, beside peers speaking the same frames: connections accepted and
// identified per second, Local (3) echo and CallRpc request/answer round trips with 1, 100 and 2000
// clients and payloads of 16 B, 256 B and 4 KiB (messages and payload bytes per second, p50, p99 and
// p999 of the round trip). Each server runs in its own child process (this program with --serve) on
// half the cores; the clients run in this process on the other half, one thread driving every socket
// through epoll, one request in flight per client.
//
//   bench_server_transports_bench [--seconds S] [--seed N] [--runs R] [--only KIND,...]
//                                 [--clients N,...] [--payloads N,...] [--loads local,call]
//   bench_server_transports_bench --serve KIND      (a server on a free port; prints it)
//
// Kinds: tcp (TcpServer), iocp (TcpServerIocp), bare (a bare Asio server echoing every frame, so its
// CallRpc figure is an echo too), quill (QuillServer), quick (QuillServer and its clients with the
// kernels' Quick flow control instead of the default Normal), udp (UdpServer, the same class under its other
// name; only with --only) and enet (ENet's reliable channel, an echo). With R runs each row is measured
// R times, the runs interleaved, and a summary gives medians, the spread of messages per second and the
// ratios to the bare server and, for the datagram servers, to ENet. The seed orders the clients'
// connections. A plain number as the first argument is the figure length, as before.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/BareFrameServer.h"
#include "tools/load/QuillClientPool.h"
#include "tools/load/RoundTrips.h"
#include "tools/load/ServerProcess.h"
#include "tools/load/TcpClientPool.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/share/RPCModel.h"
#include "framework/server/transports/QuillServer.h"
#include "framework/server/transports/TcpServer.h"
#include "framework/server/transports/TcpServerIocp.h"
#include "framework/server/transports/UdpServer.h"
#ifdef TESSERA_HAVE_ENET
#include "bench/load/EnetEcho.h"
#endif

namespace {

constexpr int kServerThreads = 4;

// ---- the server side ----

// Answers every call with the same number and parameters.
template <class Base>
class AnsweringServer : public Base {
public:
    AnsweringServer() {
        this->MaxThread = kServerThreads;
        this->OnlineLimit = 5000;
    }
    ~AnsweringServer() override { this->Close(); }
    void OnRpcExecute(const Net::Server::ServerCore::PlayerPtr& client,
                      const Net::Share::RPCModel& model) override {
        this->SendRT(client, model.methodHash, model.pars);
    }
};

template <class Server>
std::unique_ptr<Net::Server::ServerCore> StartFramework(
    uint16_t& port, Net::Share::FlowControlMode flow = Net::Share::FlowControlMode::Normal) {
    auto server = std::make_unique<AnsweringServer<Server>>();
    server->FlowControl = flow;
    server->Run(0);
    port = server->LocalPort();
    return server;
}

int Serve(const std::string& kind) {
    using namespace Net::Server;
    const sigset_t stop = bench::BlockStopSignal();
    Net::Event::ThreadManager::Init();
    Net::Event::ThreadManager::Start();
    std::unique_ptr<bench::BareFrameServer> bare;
    std::unique_ptr<ServerCore> framework;
#ifdef TESSERA_HAVE_ENET
    std::unique_ptr<bench::EnetEchoServer> enet;
#endif
    uint16_t port = 0;
    if (kind == "bare") {
        bare = std::make_unique<bench::BareFrameServer>(0, kServerThreads);
        port = bare->Port();
    } else if (kind == "tcp") {
        framework = StartFramework<TcpServer<>>(port);
    } else if (kind == "iocp") {
        framework = StartFramework<TcpServerIocp<>>(port);
    } else if (kind == "quill") {
        framework = StartFramework<QuillServer<>>(port);
    } else if (kind == "quick") {
        framework = StartFramework<QuillServer<>>(port, Net::Share::FlowControlMode::Quick);
    } else if (kind == "udp") {
        framework = StartFramework<UdpServer<>>(port);
#ifdef TESSERA_HAVE_ENET
    } else if (kind == "enet") {
        enet = std::make_unique<bench::EnetEchoServer>();
        port = enet->Port();
#endif
    }
    bench::AnnouncePortAndWait(stop, port);
    if (framework) framework->Close();
    framework.reset();
    bare.reset();
#ifdef TESSERA_HAVE_ENET
    enet.reset();
#endif
    Net::Event::ThreadManager::Stop();
    return 0;
}

// ---- the load side ----

struct ServerKind {
    const char* name;
    const char* kind;
    bool datagram;
};

const ServerKind kServers[] = {
    {"TcpServer", "tcp", false},    {"TcpServerIocp", "iocp", false}, {"bare Asio", "bare", false},
    {"QuillServer", "quill", true}, {"Quill Quick", "quick", true},   {"UdpServer", "udp", true},
    {"ENet", "enet", true},
};

struct Options {
    double seconds = 2.0;
    uint32_t seed = 1;
    int runs = 1;
    std::vector<std::string> only;
    std::vector<size_t> clients{1, 100, 2000};
    std::vector<size_t> payloads{16, 256, 4096};
    std::vector<bench::Load> loads{bench::Load::Local, bench::Load::Call};
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::vector<size_t> Numbers(const std::string& text) {
    std::vector<size_t> numbers;
    for (const auto& part : Split(text)) numbers.push_back(std::strtoul(part.c_str(), nullptr, 10));
    return numbers;
}

bool Parse(int argc, char** argv, Options& options) {
    int i = 1;
    if (argc > 1 && argv[1][0] != '-') options.seconds = std::atof(argv[i++]);
    for (; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (key == "--seed") {
            options.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (key == "--runs") {
            options.runs = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--only") {
            options.only = Split(value);
        } else if (key == "--clients") {
            options.clients = Numbers(value);
        } else if (key == "--payloads") {
            options.payloads = Numbers(value);
        } else if (key == "--loads") {
            options.loads.clear();
            for (const auto& part : Split(value))
                options.loads.push_back(part == "call" ? bench::Load::Call : bench::Load::Local);
        } else {
            return false;
        }
    }
    return i == argc && options.seconds > 0;
}

bool Selected(const Options& options, const ServerKind& server) {
    if (options.only.empty()) return std::string(server.kind) != "udp";
    return std::find(options.only.begin(), options.only.end(), server.kind) != options.only.end();
}

// One row of the table: a server, a load, a client count and a payload.
using RowKey = std::tuple<std::string, int, size_t, size_t>;

struct Results {
    std::map<RowKey, std::vector<bench::RoundTripFigures>> rows;
    std::map<std::pair<std::string, size_t>, std::vector<double>> connections;
};

const char* kHeader = "%-13s %-7s %7s %7s %9s %9s %8s %8s %8s %9s %7s\n";

void PrintRow(const char* server, bench::Load load, size_t clients, size_t payload, double conn,
              const bench::RoundTripFigures& f) {
    std::printf("%-13s %-7s %7zu %7zu %9.0f %9.0f %8.2f %8.0f %8.0f %9.0f %7llu\n", server,
                bench::LoadName(load), clients, payload, conn, f.messagesPerSecond, f.bytesPerSecond / 1e6,
                f.p50Us, f.p99Us, f.p999Us, static_cast<unsigned long long>(f.resent));
    std::fflush(stdout);
}

// One server process for one client count: the clients connect once, then every load and payload.
template <class Pool, class... PoolArgs>
void RunServer(const Options& options, const ServerKind& server, size_t clients, std::mt19937& random,
               Results& results, PoolArgs... poolArgs) {
    const auto cores = bench::CoreSplit::Halves();
    bench::ServerProcess child = bench::SpawnServer({"--serve", server.kind}, cores);
    if (child.port == 0) {
        std::printf("%-13s could not start\n", server.name);
        bench::StopServer(child);
        return;
    }
    {
        Pool pool(poolArgs...);
        if (!pool.Connect(child.port, clients, random)) {
            std::printf("%-13s %7zu clients: connecting failed\n", server.name, clients);
        } else {
            results.connections[{server.name, clients}].push_back(pool.ConnectionsPerSecond());
            for (const auto load : options.loads) {
                for (const size_t payload : options.payloads) {
                    const auto f = pool.Measure(load, payload, options.seconds);
                    if (!f.ok) {
                        std::printf("%-13s %-7s %7zu %7zu   failed\n", server.name, bench::LoadName(load),
                                    clients, payload);
                        continue;
                    }
                    results.rows[{server.name, static_cast<int>(load), clients, payload}].push_back(f);
                    PrintRow(server.name, load, clients, payload, pool.ConnectionsPerSecond(), f);
                }
            }
        }
    }
    bench::StopServer(child);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Field>
double MedianOf(const std::vector<bench::RoundTripFigures>& runs, Field field) {
    std::vector<double> values;
    for (const auto& f : runs) values.push_back(field(f));
    return Median(values);
}

std::string Ratio(const Results& results, const char* peer, const RowKey& key, double messages) {
    auto peerKey = key;
    std::get<0>(peerKey) = peer;
    const auto found = results.rows.find(peerKey);
    if (found == results.rows.end()) return "-";
    const double other = MedianOf(found->second, [](const auto& f) { return f.messagesPerSecond; });
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", other > 0 ? messages / other : 0);
    return text;
}

void PrintSummary(const Results& results, int runs) {
    std::printf("\nmedians of %d runs; spread = min..max of msg/s around the median\n", runs);
    std::printf("%-13s %-7s %7s %7s %9s %9s %12s %8s %8s %8s %9s %7s %7s %7s\n", "server", "load", "clients",
                "payload", "conn/s", "msg/s", "spread", "MB/s", "p50 us", "p99 us", "p999 us", "resent",
                "/bare", "/ENet");
    for (const auto& server : kServers) {
        for (const auto& [key, figures] : results.rows) {
            if (std::get<0>(key) != server.name) continue;
            const auto messages = [](const auto& f) { return f.messagesPerSecond; };
            const double median = MedianOf(figures, messages);
            double low = median, high = median;
            for (const auto& f : figures)
                low = std::min(low, f.messagesPerSecond), high = std::max(high, f.messagesPerSecond);
            char spread[32];
            std::snprintf(spread, sizeof spread, "-%.0f/+%.0f%%",
                          median > 0 ? (median - low) / median * 100 : 0,
                          median > 0 ? (high - median) / median * 100 : 0);
            const auto found = results.connections.find({server.name, std::get<2>(key)});
            const double conn = found == results.connections.end() ? 0 : Median(found->second);
            std::printf("%-13s %-7s %7zu %7zu %9.0f %9.0f %12s %8.2f %8.0f %8.0f %9.0f %7.0f %7s %7s\n",
                        server.name, bench::LoadName(static_cast<bench::Load>(std::get<1>(key))),
                        std::get<2>(key), std::get<3>(key), conn, median, spread,
                        MedianOf(figures, [](const auto& f) { return f.bytesPerSecond; }) / 1e6,
                        MedianOf(figures, [](const auto& f) { return f.p50Us; }),
                        MedianOf(figures, [](const auto& f) { return f.p99Us; }),
                        MedianOf(figures, [](const auto& f) { return f.p999Us; }),
                        MedianOf(figures, [](const auto& f) { return static_cast<double>(f.resent); }),
                        Ratio(results, "bare Asio", key, median).c_str(),
                        server.datagram ? Ratio(results, "ENet", key, median).c_str() : "-");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Net::Share::RegisterShareTypes();
    if (argc == 3 && std::string(argv[1]) == "--serve") return Serve(argv[2]);
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: %s [--seconds S] [--seed N] [--runs R] [--only tcp,iocp,bare,quill,quick,udp,enet]\n"
            "          [--clients N,...] [--payloads N,...] [--loads local,call]\n",
            argv[0]);
        return 2;
    }
    bench::RaiseDescriptorLimit();
    std::mt19937 random(options.seed);
    Results results;
    std::printf(kHeader, "server", "load", "clients", "payload", "conn/s", "msg/s", "MB/s", "p50 us",
                "p99 us", "p999 us", "resent");
    for (int run = 0; run < options.runs; ++run) {
        for (const auto& server : kServers) {
            if (!Selected(options, server)) continue;
            for (const size_t clients : options.clients) {
                const std::string kind = server.kind;
                if (kind == "quill" || kind == "udp" || kind == "quick") {
                    const auto flow = kind == "quick" ? Net::Share::FlowControlMode::Quick
                                                      : Net::Share::FlowControlMode::Normal;
                    RunServer<bench::QuillClientPool>(options, server, clients, random, results, flow);
                } else if (kind == "enet") {
#ifdef TESSERA_HAVE_ENET
                    RunServer<bench::EnetClientPool>(options, server, clients, random, results);
#else
                    std::printf("%-13s not built (no libenet)\n", server.name);
#endif
                } else {
                    RunServer<bench::TcpClientPool>(options, server, clients, random, results);
                }
            }
        }
    }
    if (options.runs > 1) PrintSummary(results, options.runs);
    return 0;
}
