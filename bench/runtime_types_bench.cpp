// Costs of the boxed value and the type registry on the call path: boxing and unboxing RPC arguments,
// resolving a received type name, reading a member through the registry.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/runtime/TypeBuilder.h"

namespace {

// Sample is a minimal registered class: SampleType() puts it in the process-wide registry with its
// one field, and the class check and member read then work on a boxed shared_ptr to it. The other
// benchmarks need no registration of their own. Setup such as boxing the target or looking up the
// member stays outside the timed loops, so each loop times one primitive.
struct Sample {
    int32_t level = 3;
};

const platform::TypeInfo* SampleType() {
    // The static's initialiser runs once, on the first call, so the type is registered a single
    // time however often the benchmarks are entered.
    static const platform::TypeInfo* type = [] {
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Bench");
        return platform::TypeBuilder<Sample>::Class(module, "Bench.Sample")
            .Field(PLATFORM_MEMBER(Sample, level))
            .Done();
    }();
    return type;
}

void BM_BoxInt32(benchmark::State& state) {
    int32_t value = 0;
    for (auto _ : state) {
        // The box lives for one iteration, so its destruction is timed along with its
        // construction.
        platform::Boxed boxed = value++;
        benchmark::DoNotOptimize(boxed);
    }
}
BENCHMARK(BM_BoxInt32);

void BM_UnboxInt32(benchmark::State& state) {
    platform::Boxed boxed = int32_t{7};
    for (auto _ : state) benchmark::DoNotOptimize(boxed.Get<int32_t>());
}
BENCHMARK(BM_UnboxInt32);

void BM_IsClass(benchmark::State& state) {
    SampleType();
    platform::Boxed boxed = std::make_shared<Sample>();
    for (auto _ : state) benchmark::DoNotOptimize(boxed.Is<std::shared_ptr<Sample>>());
}
BENCHMARK(BM_IsClass);

void BM_FindByName(benchmark::State& state) {
    auto& registry = platform::TypeRegistry::Instance();
    const std::string name = "System.Collections.Generic.List`1[System.Int32]";
    for (auto _ : state) benchmark::DoNotOptimize(registry.FindByName(name));
}
// Runs with 1, 2, 4 and 8 threads, all looking the name up in the same registry instance.
BENCHMARK(BM_FindByName)->ThreadRange(1, 8);

void BM_MemberGetValue(benchmark::State& state) {
    const platform::MemberInfo* member = SampleType()->FindMember("level");
    platform::Boxed target = std::make_shared<Sample>();
    for (auto _ : state) benchmark::DoNotOptimize(member->GetValue(target));
}
BENCHMARK(BM_MemberGetValue);

}  // namespace
