// Scene fan-out: S scenes of P players, every player sending k operations per tick (30 per second)
// through the framework's TcpServer, whose scene tick relays each scene's operations to all of its
// players as OperationSync batches. Measured: operations delivered per second to the other players
// of each scene, end-to-end latency of an operation (sent by one player until another player of the
// scene has it; p50, p99), the scene tick's achieved rate and period against the 33 ms asked, and its
// duration (p50, p99). Beside it, in the same child-process arrangement, a bare Asio relay that fans
// the same frames out at once ("bare"), and the same relay holding them for a 33 ms tick
// ("bare-tick"). Every delivery is checked: in its sender's scene only, each sender's operations in
// order, and after the sending stops every operation reaches every other player of its scene.
//
//   bench_scene_fanout_bench [--shapes 1x100x10,...] [--seconds 3] [--runs 5] [--seed 36]
//                            [--servers tcp,bare,bare-tick] [--threads 6] [--port P]
//   bench_scene_fanout_bench --serve tcp|bare|bare-tick <scenes> <tick file>   (the server side)
//
// A shape SxPxk is S scenes of P players with k operations per player and tick. The players are raw
// TCP clients, split over --threads threads, each driving its share with epoll. --port sends them to a
// server started by hand (--serve under a profiler) instead of a child of this program.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/load/BareSceneRelay.h"
#include "tools/load/FrameWire.h"
#include "bench/load/LatencyHistogram.h"
#include "tools/load/RoundTrips.h"
#include "bench/load/SceneTickServer.h"
#include "tools/load/SceneWire.h"
#include "tools/load/ServerProcess.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"

namespace {

constexpr int kServerThreads = 4;
constexpr int kTickMs = 33;  // the server's SyncSceneTime
constexpr int64_t kSendPeriodNs = 1'000'000'000 / 30;
constexpr int64_t kWarmUpNs = 1'000'000'000;
constexpr int64_t kDrainNs = 5'000'000'000;

// ---- the server side ----

int Serve(const std::string& kind, int scenes, const std::string& tickFile) {
    const sigset_t stop = bench::BlockStopSignal();
    Net::Event::ThreadManager::Init();
    Net::Event::ThreadManager::Start();
    if (kind == "tcp") {
        bench::SceneTickServer server(kServerThreads, scenes);
        server.StartWithScenes(0);
        bench::AnnouncePortAndWait(stop, server.LocalPort());
        server.Close();
        server.WriteTicks(tickFile);
    } else {
        bench::BareSceneRelay relay(0, kServerThreads, scenes, kind == "bare-tick" ? kTickMs : 0);
        bench::AnnouncePortAndWait(stop, relay.Port());
    }
    Net::Event::ThreadManager::Stop();
    return 0;
}

// ---- the players ----

struct Shape {
    int scenes = 1, players = 100, ops = 10;
    std::string Text() const {
        return std::to_string(scenes) + "x" + std::to_string(players) + "x" + std::to_string(ops);
    }
};

struct Player {
    int fd = -1;
    int32_t global = 0, scene = 0;
    bench::WireBytes in;
    int32_t sequence = 0;
    uint32_t frame = 0;
    int64_t nextSendNs = 0;
    std::vector<int32_t> nextFrom;  // the sequence number expected next from each player of the scene
};

// What one thread saw; the main thread adds them up.
struct Tally {
    bench::LatencyHistogram latency;  // deliveries received inside the window
    uint64_t windowDeliveries = 0, deliveries = 0, ownEchoes = 0, otherScene = 0, outOfOrder = 0;
    uint64_t sentOps = 0;
    std::string fault;
};

struct Run {
    double deliveriesPerSecond = 0, p50Ms = 0, p99Ms = 0;
    bool complete = false, clean = false;
    // the framework's scene tick (0 for the relays)
    double serverCores = 0;  // the server process's CPU over the window, in cores
    double tickHz = 0, periodP50Ms = 0, periodP99Ms = 0, durationP50Ms = 0, durationP99Ms = 0;
    std::string fault;
};

// Reads what `p` has and checks every operation it got. False when the stream broke.
bool Receive(Player& p, const Shape& shape, int64_t windowStart, int64_t windowEnd, Tally& tally,
             std::atomic<uint64_t>& delivered) {
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        if (n <= 0) {
            tally.fault = "connection closed by the server";
            return false;
        }
        p.in.insert(p.in.end(), buffer, buffer + n);
        const int64_t now = bench::SteadyNs();
        const bool inWindow = now >= windowStart && now < windowEnd;
        uint64_t got = 0;
        const auto error = bench::TakeSceneFrames(
            p.in,
            [&](const Net::Share::OperationList& list) {
                for (const auto& op : list.operations) {
                    const bench::StampedOperation stamp = bench::StampOf(op);
                    if (stamp.sender == p.global) {
                        ++tally.ownEchoes;
                        continue;
                    }
                    if (stamp.sender < 0 || stamp.sender / shape.players != p.scene) {
                        ++tally.otherScene;
                        continue;
                    }
                    int32_t& expected = p.nextFrom[static_cast<size_t>(stamp.sender % shape.players)];
                    if (stamp.sequence != expected) ++tally.outOfOrder;
                    expected = stamp.sequence + 1;
                    ++got;
                    if (inWindow) {
                        ++tally.windowDeliveries;
                        tally.latency.Add(now - stamp.sentNs);
                    }
                }
            },
            [](const LoadGenerator::ServerRecord&) {});
        tally.deliveries += got;
        delivered.fetch_add(got, std::memory_order_relaxed);
        if (error != LoadGenerator::StreamError::None) {
            tally.fault = bench::SceneStreamErrorText(error);
            return false;
        }
    }
}

// One thread's players: send on their schedule until `sendEnd`, then read until every operation has
// arrived (the others' counts included) or the drain limit passes.
void Drive(std::vector<Player*> players, const Shape& shape, uint32_t seed, int64_t windowStart,
           int64_t sendEnd, std::barrier<>& sendingDone, std::atomic<uint64_t>& sentOps,
           std::atomic<uint64_t>& delivered, Tally& tally) {
    std::mt19937 random(seed);
    const int epoll = epoll_create1(0);
    for (size_t i = 0; i < players.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        epoll_ctl(epoll, EPOLL_CTL_ADD, players[i]->fd, &event);
    }
    std::vector<epoll_event> events(players.size());
    bool ok = true;
    auto pump = [&](int timeoutMs, int64_t windowEnd) {
        const int n = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), timeoutMs);
        for (int e = 0; e < n && ok; ++e)
            ok = Receive(*players[events[e].data.u64], shape, windowStart, windowEnd, tally, delivered);
    };
    while (ok) {
        const int64_t now = bench::SteadyNs();
        if (now >= sendEnd) break;
        int64_t next = sendEnd;
        for (Player* p : players) {
            if (p->nextSendNs <= now) {
                const auto frame =
                    bench::OperationBatchFrame(++p->frame, p->global, p->sequence, now, shape.ops, random);
                ok = ok && bench::SendAll(p->fd, frame);
                tally.sentOps += static_cast<uint64_t>(shape.ops);
                p->nextSendNs += kSendPeriodNs;
            }
            next = std::min(next, p->nextSendNs);
        }
        pump(static_cast<int>(std::max<int64_t>(0, (next - bench::SteadyNs()) / 1'000'000)), sendEnd);
    }
    if (!ok && tally.fault.empty()) tally.fault = "send failed";
    sentOps.fetch_add(tally.sentOps);
    sendingDone.arrive_and_wait();
    const uint64_t expected = sentOps.load() * static_cast<uint64_t>(shape.players - 1);
    const int64_t drainEnd = bench::SteadyNs() + kDrainNs;
    while (ok && delivered.load(std::memory_order_relaxed) < expected && bench::SteadyNs() < drainEnd)
        pump(10, sendEnd);
    close(epoll);
}

// Reads until every player has had `records` more records, or 30 s pass.
bool AwaitRecords(std::vector<Player>& players, int records) {
    std::vector<pollfd> fds;
    for (const Player& p : players) fds.push_back({p.fd, POLLIN, 0});
    std::vector<int> got(players.size(), 0);
    size_t left = players.size();
    const int64_t until = bench::SteadyNs() + 30'000'000'000;
    uint8_t buffer[65536];
    while (left > 0 && bench::SteadyNs() < until) {
        if (poll(fds.data(), fds.size(), 100) < 0) return false;
        for (size_t i = 0; i < players.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = recv(players[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            players[i].in.insert(players[i].in.end(), buffer, buffer + n);
            int seen = 0;
            const auto error = bench::TakeSceneFrames(
                players[i].in, [&](const Net::Share::OperationList&) { ++seen; },
                [&](const LoadGenerator::ServerRecord&) { ++seen; });
            if (error != LoadGenerator::StreamError::None) return false;
            if (got[i] < records && got[i] + seen >= records) --left;
            got[i] += seen;
        }
    }
    return left == 0;
}

bool SendEach(std::vector<Player>& players, const std::function<bench::WireBytes(const Player&)>& frame) {
    for (const Player& p : players)
        if (!bench::SendAll(p.fd, frame(p))) return false;
    return true;
}

// Connects, identifies, logs in and seats every player; false on the first failure.
bool SeatAll(std::vector<Player>& players, uint16_t port, const Shape& shape) {
    const sockaddr_in address = bench::LoopbackAddress(port);
    for (size_t g = 0; g < players.size(); ++g) {
        Player& p = players[g];
        p.global = static_cast<int32_t>(g);
        p.scene = p.global / shape.players;
        p.nextFrom.assign(static_cast<size_t>(shape.players), 0);
        p.fd = bench::ConnectNonBlocking(address);
        if (p.fd < 0) return false;
        if (!bench::SendAll(p.fd, bench::WireBytes{0})) return false;
    }
    // The identify reply; the first call logs in (the framework answers with the identify reply again,
    // the relays echo it); the join call is answered once the player is seated.
    return AwaitRecords(players, 1) && SendEach(players, [](const Player&) { return bench::CallFrame(); }) &&
           AwaitRecords(players, 1) &&
           SendEach(players, [](const Player& p) { return bench::JoinSceneFrame(p.scene); }) &&
           AwaitRecords(players, 1);
}

// The seated players, or none (their sockets closed) when seating failed.
std::vector<Player> Seat(uint16_t port, const Shape& shape) {
    std::vector<Player> players(static_cast<size_t>(shape.scenes * shape.players));
    if (SeatAll(players, port, shape)) return players;
    for (const Player& p : players)
        if (p.fd >= 0) close(p.fd);
    return {};
}

// User and system CPU seconds process `pid` has used so far (0 when it cannot be read).
double CpuSecondsOf(pid_t pid) {
    if (pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // after the name: state is field 3; utime and stime are fields 14 and 15
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The framework's tick figures from its tick file, over the ticks that started inside the window.
void ReadTicks(const std::string& path, int64_t from, int64_t to, Run& run) {
    std::ifstream in(path);
    std::map<int, std::vector<int64_t>> starts;
    std::vector<double> durations, periods;
    int scene = 0, ops = 0;
    long long start = 0, duration = 0;
    while (in >> scene >> start >> duration >> ops) {
        if (start < from || start >= to) continue;
        starts[scene].push_back(start);
        durations.push_back(static_cast<double>(duration) / 1e6);
    }
    double hz = 0;
    for (auto& [n, list] : starts) {
        std::sort(list.begin(), list.end());
        for (size_t i = 1; i < list.size(); ++i)
            periods.push_back(static_cast<double>(list[i] - list[i - 1]) / 1e6);
        hz += static_cast<double>(list.size()) / (static_cast<double>(to - from) / 1e9);
    }
    if (starts.empty()) return;
    std::sort(durations.begin(), durations.end());
    std::sort(periods.begin(), periods.end());
    run.tickHz = hz / static_cast<double>(starts.size());
    run.durationP50Ms = bench::Percentile(durations, 0.50);
    run.durationP99Ms = bench::Percentile(durations, 0.99);
    run.periodP50Ms = bench::Percentile(periods, 0.50);
    run.periodP99Ms = bench::Percentile(periods, 0.99);
}

// With `attachPort` the players go to a server already running there (one under a profiler, say):
// nothing is started or stopped and its tick figures are not read.
Run Measure(const std::string& kind, const Shape& shape, double seconds, uint32_t seed, int threads,
            const bench::CoreSplit& cores, uint16_t attachPort) {
    Run run;
    char tickFile[] = "/tmp/scene_fanout_ticks_XXXXXX";
    const int tickFd = mkstemp(tickFile);
    if (tickFd >= 0) close(tickFd);
    bench::ServerProcess child;
    if (attachPort != 0) {
        child.port = attachPort;
        bench::PinToCores(cores.loadFirst, cores.loadCount);
    } else {
        child = bench::SpawnServer({"--serve", kind, std::to_string(shape.scenes), tickFile}, cores);
    }
    std::vector<Player> players;
    if (child.port != 0) players = Seat(child.port, shape);
    if (players.empty()) {
        run.fault = "could not start or seat the players";
        bench::StopServer(child);
        unlink(tickFile);
        return run;
    }
    std::mt19937 random(seed);
    const int64_t start = bench::SteadyNs() + 10'000'000;
    for (Player& p : players)
        p.nextSendNs = start + static_cast<int64_t>(random() % static_cast<uint32_t>(kSendPeriodNs));
    const int64_t windowStart = start + kWarmUpNs;
    const int64_t sendEnd = windowStart + static_cast<int64_t>(seconds * 1e9);

    const int shards = std::max(1, std::min<int>(threads, static_cast<int>(players.size())));
    std::vector<std::vector<Player*>> split(static_cast<size_t>(shards));
    for (size_t i = 0; i < players.size(); ++i) split[i % split.size()].push_back(&players[i]);
    std::vector<std::unique_ptr<Tally>> tallies;
    std::barrier<> sendingDone(shards);
    std::atomic<uint64_t> sentOps{0}, delivered{0};
    std::vector<std::thread> drivers;
    for (int s = 0; s < shards; ++s) {
        tallies.push_back(std::make_unique<Tally>());
        drivers.emplace_back(Drive, split[static_cast<size_t>(s)], std::cref(shape), seed * 31u + s,
                             windowStart, sendEnd, std::ref(sendingDone), std::ref(sentOps),
                             std::ref(delivered), std::ref(*tallies.back()));
    }
    // The server's CPU over the window, read from the main thread while the drivers run.
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(std::max<int64_t>(0, windowStart - bench::SteadyNs())));
    const double cpuStart = CpuSecondsOf(child.pid);
    std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<int64_t>(0, sendEnd - bench::SteadyNs())));
    run.serverCores = (CpuSecondsOf(child.pid) - cpuStart) / seconds;
    for (auto& d : drivers) d.join();
    for (Player& p : players) close(p.fd);
    bench::StopServer(child);
    if (kind == "tcp" && attachPort == 0) ReadTicks(tickFile, windowStart, sendEnd, run);
    unlink(tickFile);

    Tally all;
    for (const auto& t : tallies) {
        all.latency.Merge(t->latency);
        all.windowDeliveries += t->windowDeliveries;
        all.deliveries += t->deliveries;
        all.otherScene += t->otherScene;
        all.outOfOrder += t->outOfOrder;
        if (run.fault.empty()) run.fault = t->fault;
    }
    const uint64_t expected = sentOps.load() * static_cast<uint64_t>(shape.players - 1);
    run.complete = all.deliveries == expected;
    run.clean = all.otherScene == 0 && all.outOfOrder == 0;
    if (run.fault.empty() && !run.complete)
        run.fault = "delivered " + std::to_string(all.deliveries) + " of " + std::to_string(expected);
    if (run.fault.empty() && !run.clean)
        run.fault = std::to_string(all.otherScene) + " from other scenes, " + std::to_string(all.outOfOrder) +
                    " out of order";
    run.deliveriesPerSecond = static_cast<double>(all.windowDeliveries) / seconds;
    run.p50Ms = all.latency.PercentileMs(0.50);
    run.p99Ms = all.latency.PercentileMs(0.99);
    return run;
}

// ---- the report ----

struct Spread {
    double median = 0, low = 0, high = 0;
};
Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}
std::string Text(const Spread& s, const char* format) {
    char median[32], low[32], high[32];
    std::snprintf(median, sizeof median, format, s.median);
    std::snprintf(low, sizeof low, format, s.low);
    std::snprintf(high, sizeof high, format, s.high);
    return std::string(median) + " (" + low + "-" + high + ")";
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

bool ParseShape(const std::string& text, Shape& shape) {
    return std::sscanf(text.c_str(), "%dx%dx%d", &shape.scenes, &shape.players, &shape.ops) == 3 &&
           shape.scenes >= 1 && shape.scenes <= 100 && shape.players >= 2 && shape.players <= 2000 &&
           shape.scenes * shape.players <= 4000 && shape.ops >= 1 && shape.ops <= 500;
}

}  // namespace

int main(int argc, char** argv) {
    Net::Share::RegisterShareTypes();
    if (argc == 5 && std::string(argv[1]) == "--serve") return Serve(argv[2], std::atoi(argv[3]), argv[4]);
    std::string shapes = "1x100x1,1x100x10,10x10x10,20x50x1,10x100x1";
    std::string servers = "tcp,bare,bare-tick";
    double seconds = 3;
    int runs = 5, threads = 6;
    uint16_t attachPort = 0;
    uint32_t seed = 36;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--shapes")
            shapes = value;
        else if (flag == "--servers")
            servers = value;
        else if (flag == "--seconds")
            seconds = std::clamp(std::atof(value.c_str()), 0.5, 60.0);
        else if (flag == "--runs")
            runs = std::clamp(std::atoi(value.c_str()), 1, 20);
        else if (flag == "--threads")
            threads = std::clamp(std::atoi(value.c_str()), 1, 16);
        else if (flag == "--port")
            attachPort = static_cast<uint16_t>(std::atoi(value.c_str()));
        else if (flag == "--seed")
            seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else {
            std::fprintf(stderr, "unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    bench::RaiseDescriptorLimit();
    const auto cores = bench::CoreSplit::Halves();
    std::printf("cores %u: server on %d-%d, players on %d-%d (%d threads); %.1f s per run, seed %u\n",
                std::thread::hardware_concurrency(), cores.serverFirst,
                cores.serverFirst + cores.serverCount - 1, cores.loadFirst,
                cores.loadFirst + cores.loadCount - 1, threads, seconds, seed);
    std::printf("%-9s %-9s %3s %14s %9s %9s %6s %7s %8s %8s %8s %8s  %s\n", "shape", "server", "run",
                "deliveries/s", "p50 ms", "p99 ms", "cores", "tick Hz", "per p50", "per p99", "dur p50",
                "dur p99", "check");
    const auto kinds = SplitList(servers);
    for (const std::string& shapeText : SplitList(shapes)) {
        Shape shape;
        if (!ParseShape(shapeText, shape)) {
            std::printf("%-9s bad shape (SxPxk, at most 4000 players)\n", shapeText.c_str());
            continue;
        }
        std::map<std::string, std::vector<Run>> results;
        for (int r = 0; r < runs; ++r) {
            for (const std::string& kind : kinds) {
                const Run run = Measure(kind, shape, seconds, seed + static_cast<uint32_t>(r), threads, cores,
                                        attachPort);
                results[kind].push_back(run);
                std::printf("%-9s %-9s %3d %14.0f %9.2f %9.2f %6.2f %7.1f %8.2f %8.2f %8.3f %8.3f  %s\n",
                            shape.Text().c_str(), kind.c_str(), r, run.deliveriesPerSecond, run.p50Ms,
                            run.p99Ms, run.serverCores, run.tickHz, run.periodP50Ms, run.periodP99Ms,
                            run.durationP50Ms, run.durationP99Ms,
                            run.fault.empty() ? "ok" : run.fault.c_str());
                std::fflush(stdout);
            }
        }
        for (const std::string& kind : kinds) {
            auto pick = [&](double Run::*field) {
                std::vector<double> values;
                for (const Run& run : results[kind]) values.push_back(run.*field);
                return SpreadOf(values);
            };
            std::printf("median %-9s %-9s deliveries/s %s  p50 %s ms  p99 %s ms  server cores %s",
                        shape.Text().c_str(), kind.c_str(),
                        Text(pick(&Run::deliveriesPerSecond), "%.0f").c_str(),
                        Text(pick(&Run::p50Ms), "%.2f").c_str(), Text(pick(&Run::p99Ms), "%.2f").c_str(),
                        Text(pick(&Run::serverCores), "%.2f").c_str());
            if (kind == "tcp")
                std::printf("  tick %s Hz  period p50 %s p99 %s ms  duration p50 %s p99 %s ms",
                            Text(pick(&Run::tickHz), "%.1f").c_str(),
                            Text(pick(&Run::periodP50Ms), "%.2f").c_str(),
                            Text(pick(&Run::periodP99Ms), "%.2f").c_str(),
                            Text(pick(&Run::durationP50Ms), "%.3f").c_str(),
                            Text(pick(&Run::durationP99Ms), "%.3f").c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
