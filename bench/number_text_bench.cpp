// Costs of the invariant number texts: the general form of floats and doubles (log lines, count texts)
// and the fixed, grouped and custom formats of the windows' labels.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/runtime/NumberParse.h"
#include "platform/runtime/NumberText.h"

static void BM_DoubleGeneral(benchmark::State& state) {
    double value = 1234.5678;
    for (auto _ : state) {
        // DoNotOptimize makes the compiler treat the text as used, so the conversion cannot be
        // dropped as dead work.
        benchmark::DoNotOptimize(platform::ToText(value));
        // The step changes the digits from one pass to the next (1234.5678, then about 1234.5688),
        // so the time covers many values; the addition itself is timed too.
        value += 0.001;
    }
}
BENCHMARK(BM_DoubleGeneral);

static void BM_FloatGeneral(benchmark::State& state) {
    float value = 12.345f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::ToText(value));
        value += 0.01f;
    }
}
BENCHMARK(BM_FloatGeneral);

static void BM_FormatFixed(benchmark::State& state) {
    double value = 1234.5678;
    // One decimal is kept, so the value rounds up to 1234.6.
    for (auto _ : state) benchmark::DoNotOptimize(platform::FormatNumber(value, "F1"));
}
BENCHMARK(BM_FormatFixed);

static void BM_FormatCustomTwoDecimals(benchmark::State& state) {
    double value = 1.2345;
    // Each # is an optional digit: 1.2345 gives 1.23, while 1.5 would give 1.5 without a padding
    // zero.
    for (auto _ : state) benchmark::DoNotOptimize(platform::FormatNumber(value, "0.##"));
}
BENCHMARK(BM_FormatCustomTwoDecimals);

static void BM_FormatGroupedInteger(benchmark::State& state) {
    int64_t value = 1234567;
    // The sections serve positive, negative and zero values in that order; 1234567 takes the first
    // and becomes 1,234,567.
    for (auto _ : state) benchmark::DoNotOptimize(platform::FormatNumber(value, "#,###;-#,###;0"));
}
BENCHMARK(BM_FormatGroupedInteger);

static void BM_IntegerText(benchmark::State& state) {
    int32_t value = 1234567;
    for (auto _ : state) benchmark::DoNotOptimize(platform::ToText(value));
}
BENCHMARK(BM_IntegerText);

static void BM_ParseDouble(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::ParseDouble("1234.5678"));
}
BENCHMARK(BM_ParseDouble);
