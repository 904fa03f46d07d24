// Request round trips over loopback TCP: ClientBase::Call against a frame-echo server (an echoed call
// record is an answer under the same number), beside a bare asio echo of the same bytes. Reports the
// p50/p99 latency of one request, the requests per second of 1, 100 and 500 clients, and the heap
// allocations per request: in the whole process, and apart from it those of the send path (the event
// thread "事件线程", which runs the send jobs) and of the receive path (the clients' "ReceiveHandle"
// threads: parsing, decoding and completing the awaited answer). The rest ("caller") is the main
// thread's Call (its task and boxed arguments), the engine's frames that resume the awaiting side and
// NetworkTick; the echo server allocates nothing per frame.
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "bench/ClientPool.h"
#include "bench/CountedAllocations.h"
#include "tools/load/LoopbackEchoServer.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Boxed.h"

namespace {

// Allocation counts by the kind of thread that allocates.
enum ThreadKind { kCaller, kSendPath, kReceivePath, kKinds };
std::atomic<int64_t> allocations[kKinds] = {};

// The kind of the calling thread, from its name (taken once the thread has one of its own; an unnamed
// thread carries the process's name and is asked again). The benchmark's own thread sets its kind.
thread_local int kind = -1;
int KindOfThisThread() {
    if (kind >= 0) return kind;
    char name[16] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    if (std::strcmp(name, "事件线程") == 0) return kind = kSendPath;
    if (std::strcmp(name, "ReceiveHandle") == 0) return kind = kReceivePath;
    return kCaller;
}

int64_t AllocationsOf(int kind) {
    return allocations[kind].load(std::memory_order_relaxed);
}
int64_t AllAllocations() {
    int64_t all = 0;
    for (int k = 0; k < kKinds; ++k) all += AllocationsOf(k);
    return all;
}

}  // namespace

// Every heap allocation of the process is counted (relaxed: the counts are read between iterations).
void bench::CountAllocation() noexcept {
    allocations[KindOfThisThread()].fetch_add(1, std::memory_order_relaxed);
}

namespace {

using asio::ip::tcp;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

using bench::AppendCount;
using bench::EchoServer;
using bench::Frame;

constexpr uint16_t kRequest = 311;

// The event thread's pass over the clients' jobs, timed by two jobs of its own: one added before the
// clients' (it runs first in every pass) and one after them (last). Only the longest pass since the
// last Take counts: the one that wrote the requests.
class PassClock {
public:
    PassClock() {
        AddMark([](State& s) { s.start.store(Now(), std::memory_order_relaxed); });
    }
    // The marks end at their next run once the clock has gone.
    ~PassClock() { state_->live.store(false); }
    PassClock(const PassClock&) = delete;
    PassClock& operator=(const PassClock&) = delete;
    // Called once the clients' jobs are registered.
    void Close() {
        AddMark([](State& s) {
            const int64_t took = Now() - s.start.load(std::memory_order_relaxed);
            int64_t longest = s.longest.load(std::memory_order_relaxed);
            while (took > longest && !s.longest.compare_exchange_weak(longest, took)) {
            }
        });
    }
    // Longest pass in microseconds since the last call.
    double Take() { return static_cast<double>(state_->longest.exchange(0)) / 1000.0; }

private:
    struct State {
        std::atomic<bool> live{true};
        std::atomic<int64_t> start{0};
        std::atomic<int64_t> longest{0};
    };
    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }
    template <class F>
    void AddMark(F mark) {
        Net::Event::ThreadManager::Event().AddEvent(std::string("bench pass mark"), 1,
                                                    [state = state_, mark] {
                                                        if (!state->live.load()) return false;
                                                        mark(*state);
                                                        return true;
                                                    });
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

void ReportLatency(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

std::vector<platform::Boxed> RequestArgs() {
    std::vector<platform::Boxed> pars;
    pars.push_back(platform::Boxed::From(int32_t{7}));
    pars.push_back(platform::Boxed::From(std::string("ping")));
    return pars;
}

// A frame as long as the one the client writes for Call(311, {7, "ping"}): the call's bytes in the
// default encoding behind a 'D' record head.
Bytes CallFrameBytes() {
    Net::Share::RegisterShareTypes();
    const Net::Share::RPCModel model(Net::Share::NetCmd::CallRpc, kRequest, RequestArgs());
    const auto call = Net::Serialize::NetConvert::Serialize(model);
    Bytes record{'D', Net::Share::NetCmd::CallRpc};
    AppendCount(record, call ? static_cast<uint32_t>(call->size()) : 0u);
    if (call) record.insert(record.end(), call->begin(), call->end());
    return Frame(record);
}

// Bare asio: write one frame of the call's size, read it back.
void BM_AsioEchoRoundTrip(benchmark::State& state) {
    EchoServer server(false);
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server.Port()));
    socket.set_option(tcp::no_delay(true));
    const Bytes frame = CallFrameBytes();
    Bytes back(frame.size());
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(back));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportLatency(state, micros);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AsioEchoRoundTrip)->UseRealTime();

// `clients` TcpClients each keep one Call in flight; the send job on the event thread writes them and the
// engine's frame loop (run without pacing) resumes the awaiting side. One iteration is one request of
// every client; its latency includes up to one send-job period (1 ms). Besides the latency and the
// allocations it reports where an iteration's time goes: the main thread's Calls (`calls_us`), its frames
// and NetworkTicks until the last answer (`wait_us`, `frames` of them), and the event thread's longest
// pass over the clients' jobs in the iteration (`send_pass_us`), the one that writes the requests.
void BM_CallRoundTrip(benchmark::State& state) {
    const auto clients = static_cast<int>(state.range(0));
    kind = kCaller;
    EchoServer server(true);
    platform::TestEngine engine;
    // The event thread runs the clients' send jobs (every 1 ms), as in the game.
    Net::Event::ThreadManager::Initialize();
    PassClock passes;
    bench::ClientPool pool = bench::ConnectClients(*engine, server.Port(), clients);
    if (pool.empty()) {
        Net::Event::ThreadManager::Stop();
        state.SkipWithError("connect failed");
        return;
    }
    passes.Close();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int64_t failed = 0;
    double callMicros = 0;
    double waitMicros = 0;
    double passMicros = 0;
    int64_t frames = 0;
    int64_t before[kKinds];
    for (int k = 0; k < kKinds; ++k) before[k] = AllocationsOf(k);
    const int64_t allBefore = AllAllocations();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<platform::Task<std::shared_ptr<Net::Share::RPCModelTask>>> calls;
        calls.reserve(pool.size());
        for (auto& client : pool) {
            calls.push_back(client->Call(kRequest, RequestArgs()));
        }
        const auto t1 = Clock::now();
        for (;;) {
            engine->RunFrame(0.0f);
            for (auto& client : pool) client->NetworkTick();
            ++frames;
            if (std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c.IsCompleted(); })) break;
        }
        for (auto& c : calls) failed += !c.Result()->IsCompleted();
        const auto t2 = Clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
        callMicros += std::chrono::duration<double, std::micro>(t1 - t0).count();
        waitMicros += std::chrono::duration<double, std::micro>(t2 - t1).count();
        passMicros += passes.Take();
    }
    int64_t allocated[kKinds];
    for (int k = 0; k < kKinds; ++k) allocated[k] = AllocationsOf(k) - before[k];
    const int64_t allAllocated = AllAllocations() - allBefore;
    for (auto& client : pool) client->Close(false, 0);
    pool.clear();
    Net::Event::ThreadManager::Stop();
    ReportLatency(state, micros);
    state.counters["timed_out"] = static_cast<double>(failed);
    const auto perIteration = [&](double total) {
        return total / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    };
    state.counters["calls_us"] = perIteration(callMicros);
    state.counters["wait_us"] = perIteration(waitMicros);
    state.counters["frames"] = perIteration(static_cast<double>(frames));
    state.counters["send_pass_us"] = perIteration(passMicros);
    const auto perRequest = [&](int64_t count) {
        return static_cast<double>(count) /
               static_cast<double>(std::max<int64_t>(1, state.iterations() * clients));
    };
    state.counters["allocs_per_request"] = perRequest(allAllocated);
    state.counters["send_allocs_per_request"] = perRequest(allocated[kSendPath]);
    state.counters["receive_allocs_per_request"] = perRequest(allocated[kReceivePath]);
    state.SetItemsProcessed(state.iterations() * clients);
}
BENCHMARK(BM_CallRoundTrip)->Arg(1)->Arg(100)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
