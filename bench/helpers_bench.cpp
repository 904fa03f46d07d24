// Per-frame costs of the frame checksum and the byte scrambler.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/EncryptHelper.h"

namespace {

void BM_CRC8(benchmark::State& state) {
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(Net::Helper::CRCHelper::CRC8(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CRC8)->Arg(4)->Arg(1400)->Arg(65536);

// Dominated by seeding the generator for short bodies (the 16-byte digest).
void BM_Scramble(benchmark::State& state) {
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        Net::Helper::EncryptHelper::ToEncrypt(123456789, data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Scramble)->Arg(16)->Arg(1400);

}  // namespace
