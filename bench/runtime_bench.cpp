// Costs of the runtime primitives that sit on hot paths: clock reads and event dispatch.
#include <benchmark/benchmark.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Event.h"

static void BM_TickCount(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::Clock::TickCount());
}
BENCHMARK(BM_TickCount);

static void BM_EventInvoke(benchmark::State& state) {
    platform::Event<int> event;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i) event.Add([&sum](int v) { sum += v; });
    for (auto _ : state) event.Invoke(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(8);
