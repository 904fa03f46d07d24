// The timer pass runs about 1000 times per second on the event thread, over every periodic job of the
// client and the server: its cost per pass bounds how many jobs one event thread carries.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "framework/base/scheduling/TimerEvent.h"
#include "platform/runtime/Clock.h"

namespace {

// A pass over `events` jobs with periods 1 to 100 ms (most not due), as the send, heartbeat and
// synchronised-variable jobs of many connections make it.
void BM_TimerPass(benchmark::State& state) {
    platform::ScopedManualClock clock(0);
    Net::Event::TimerEvent list;
    const auto events = static_cast<int32_t>(state.range(0));
    int64_t calls = 0;
    for (int32_t i = 0; i < events; ++i) {
        list.AddEvent("job", 1 + i % 100, [&calls] {
            ++calls;
            return true;
        });
    }
    for (auto _ : state) list.UpdateEvent(1);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_TimerPass)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// Adding and removing a one-shot event: the cost of ThreadManager::Invoke for posted work.
void BM_TimerAddAndRun(benchmark::State& state) {
    platform::ScopedManualClock clock(0);
    Net::Event::TimerEvent list;
    for (auto _ : state) {
        list.AddEvent(0.0f, [] {});
        list.UpdateEvent(0);
    }
}
BENCHMARK(BM_TimerAddAndRun);

}  // namespace
