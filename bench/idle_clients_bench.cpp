// The idle cost of connected clients: range(0) TcpClients connect to a loopback frame-echo server and then
// send nothing; the process's CPU time (user + system, every thread: the event thread's timer jobs, each
// client's receive thread, the echo server's threads answering heartbeats) is taken over 10 s of wall
// time. The main thread only waits: no engine frames run, so the figure is the framework's own
// background cost. "cpu_pct_of_core" is CPU seconds per wall second, in percent of one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/ClientPool.h"
#include "tools/load/LoopbackEchoServer.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "platform/engine/TestEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_IdleClients(benchmark::State& state) {
    const auto clients = static_cast<int>(state.range(0));
    Net::Share::RegisterShareTypes();
    bench::EchoServer server(true);
    platform::TestEngine engine;
    Net::Event::ThreadManager::Initialize();
    bench::ClientPool pool = bench::ConnectClients(*engine, server.Port(), clients);
    if (pool.empty()) {
        Net::Event::ThreadManager::Stop();
        state.SkipWithError("connect failed");
        return;
    }
    double percent = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        // The measured span itself: a wall-clock window during which nothing is asked of the clients.
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = ProcessCpuSeconds() - cpu0;
        percent = 100.0 * cpu / wall;
        state.SetIterationTime(wall);
    }
    for (auto& client : pool) client->Close(false, 0);
    pool.clear();
    Net::Event::ThreadManager::Stop();
    state.counters["cpu_pct_of_core"] = percent;
}
BENCHMARK(BM_IdleClients)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
