// Encoding and decoding costs of the wire serializers on the two message shapes that dominate traffic:
// a game request (the default type-name frame and the type-index frame) and a frame's batch of 500
// scene operations (the binder-based serializer). The "bytes" counter is the encoded size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/client/ShareTypes.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace {

using Net::Serialize::NetConvert;
using Net::Serialize::NetConvertBinary;
using Net::Serialize::NetConvertFast2;
using Net::Share::Operation;
using Net::Share::OperationList;
using Net::Share::RPCModel;

// Registration sits in the initializer of a function-local static, so it runs on the first call
// only. Each benchmark can call this before its timed loop without depending on which one runs
// first.
void EnsureTypes() {
    static const bool registered = [] {
        Net::Share::RegisterShareTypes();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
}

// The casts fix the type each argument is boxed with, here string, string, int32, int64 and float,
// and so what the serializers have to encode.
RPCModel LoginRequest() {
    return RPCModel(1, uint16_t{286},
                    {platform::Boxed(std::string("c2f3e1d0-9b8a-4c7d-8e6f-5a4b3c2d1e0f")),
                     platform::Boxed(std::string("1.0.12")), platform::Boxed(int32_t{5}),
                     platform::Boxed(int64_t{1234567890123}), platform::Boxed(3.5f)});
}

OperationList Batch() {
    std::vector<Operation> operations;
    for (int32_t i = 0; i < 500; ++i) {
        // The first argument cycles through 100 to 149, which stays within uint8_t, while the
        // second runs from 1 to 500. For i = 73 the values are 123, 74 and an x of 36.5.
        operations.emplace_back(static_cast<uint8_t>(100 + i % 50), i + 1, Net::Vector3(i * 0.5f, 1, 0),
                                Net::Quaternion(0, 0, 0, 1));
    }
    return OperationList(7, std::move(operations));
}

void BM_NetConvertRequest(benchmark::State& state) {
    EnsureTypes();
    // Built once ahead of the loop, so boxing the arguments is not part of the measured time.
    const RPCModel model = LoginRequest();
    size_t bytes = 0;
    for (auto _ : state) {
        auto frame = NetConvert::Serialize(model);
        // Overwritten on each pass, not summed, so the counter shows the size of one frame.
        bytes = frame->size();
        // The decoded call is a temporary that dies inside the iteration, so its destruction is
        // timed along with the decoding.
        benchmark::DoNotOptimize(NetConvert::Deserialize(frame));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NetConvertRequest);

void BM_NetConvertBinaryRequest(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginRequest();
    size_t bytes = 0;
    for (auto _ : state) {
        auto frame = NetConvertBinary::SerializeModel(model);
        bytes = frame->size();
        // Offset 0 and the full size make the decoder read the whole frame.
        benchmark::DoNotOptimize(
            NetConvertBinary::DeserializeModel(frame, 0, static_cast<int32_t>(frame->size())));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NetConvertBinaryRequest);

void BM_NetConvertFast2OperationList(benchmark::State& state) {
    EnsureTypes();
    const OperationList batch = Batch();
    int64_t bytes = 0;
    for (auto _ : state) {
        auto segment = NetConvertFast2::SerializeObject(batch);
        bytes = segment->Count();
        benchmark::DoNotOptimize(NetConvertFast2::DeserializeObject<OperationList>(*segment, true));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Throughput counts the encoded size once per iteration, although each iteration both writes
    // and reads those bytes.
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_NetConvertFast2OperationList);

}  // namespace
