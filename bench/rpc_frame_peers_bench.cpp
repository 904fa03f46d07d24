// A login request's RPC frame, encoded and then decoded, in the framework's forms against msgpack-c and
// protobuf carrying the same call number and arguments, side by side in one program:
//   - type-name frame (NetConvert, the default form), type-index frame (NetConvertBinaryFrame) and
//     binder-form frame (NetConvertFast2): from an RPCModel to a decoded FuncData;
//   - the same type-name and binder frames through the typed path (TypedFrame): written straight from
//     the argument struct into a reused segment and read back into a reused struct, same bytes;
//   - msgpack: the number and the arguments as one array, packed into a reused sbuffer and decoded into
//     one reused zone, then converted into the argument struct;
//   - protobuf: a reused message filled from the argument struct, serialized into a reused array and
//     parsed into a reused message.
// One iteration is one encode plus one decode. The "bytes" counter is the encoded size, "allocs" the
// heap allocations per iteration (every operator new of the process is counted).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/CountedAllocations.h"
#include "bench/PeerShapes.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/TypedFrame.h"
#include "framework/serialization/share/RPCModel.h"

#ifdef TESSERA_HAVE_PROTOBUF
#include "peers.pb.h"
#endif

namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

void bench::CountAllocation() noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

namespace {

using bench::LoginArgs;
using Net::Share::RPCModel;
using Net::System::Segment;

constexpr uint16_t kLoginNumber = 286;

void EnsureTypes() {
    static const bool registered = [] {
        Net::Share::RegisterShareTypes();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
}

RPCModel LoginModel() {
    const LoginArgs args;
    return RPCModel(
        1, kLoginNumber,
        {platform::Boxed(args.device), platform::Boxed(args.version), platform::Boxed(args.channel),
         platform::Boxed(args.account), platform::Boxed(args.scale)});
}

// Heap allocations per iteration since `start`.
void CountAllocations(benchmark::State& state, int64_t start) {
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs"] =
        iterations > 0 ? static_cast<double>(allocations.load(std::memory_order_relaxed) - start) / iterations
                       : 0.0;
}

void BM_TypeNameFrame(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginModel();
    size_t bytes = 0;
    const int64_t start = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        auto frame = Net::Serialize::NetConvert::Serialize(model);
        bytes = frame->size();
        auto call = Net::Serialize::NetConvert::Deserialize(frame);
        benchmark::DoNotOptimize(call);
    }
    CountAllocations(state, start);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TypeNameFrame)->Name("LoginFrame/type-name");

void BM_TypeIndexFrame(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginModel();
    size_t bytes = 0;
    const int64_t start = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        auto frame = Net::Serialize::NetConvertBinary::SerializeModel(model);
        bytes = frame->size();
        auto call =
            Net::Serialize::NetConvertBinary::DeserializeModel(frame, 0, static_cast<int32_t>(frame->size()));
        benchmark::DoNotOptimize(call);
    }
    CountAllocations(state, start);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TypeIndexFrame)->Name("LoginFrame/type-index");

void BM_BinderFrame(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginModel();
    size_t bytes = 0;
    const int64_t start = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        auto frame = Net::System::NewByteArray(Net::Serialize::NetConvertFast2::SerializeModel(model));
        bytes = frame->size();
        Segment segment(frame, 0, static_cast<int32_t>(frame->size()), false);
        auto call = Net::Serialize::NetConvertFast2::DeserializeModel(segment, false);
        benchmark::DoNotOptimize(call);
    }
    CountAllocations(state, start);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BinderFrame)->Name("LoginFrame/binder");

// The typed path: the login struct written into a reused segment (as a sender's stream is) and read
// back into a reused struct, in the type-name and the binder form.
template <bool Binder>
void BM_TypedFrame(benchmark::State& state) {
    EnsureTypes();
    const LoginArgs source;
    LoginArgs target;
    Net::Serialize::CallHead head;
    Segment segment(Net::System::NewByteArray(4096), false);
    bool read = true;
    const int64_t start = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        segment.SetPosition(0);
        segment.SetCount(0);
        if constexpr (Binder) {
            Net::Serialize::TypedFrame::WriteBinder(segment, {}, kLoginNumber, source.device, source.version,
                                                    source.channel, source.account, source.scale);
        } else {
            Net::Serialize::TypedFrame::WriteTypeName(segment, {}, kLoginNumber, source.device,
                                                      source.version, source.channel, source.account,
                                                      source.scale);
        }
        segment.SetCount(segment.Position());
        segment.SetPosition(0);
        if constexpr (Binder) {
            read &= Net::Serialize::TypedFrame::ReadBinder(segment, head, target.device, target.version,
                                                           target.channel, target.account, target.scale);
        } else {
            read &= Net::Serialize::TypedFrame::ReadTypeName(segment, head, target.device, target.version,
                                                             target.channel, target.account, target.scale);
        }
        benchmark::DoNotOptimize(target);
    }
    CountAllocations(state, start);
    if (!read) state.SkipWithError("the typed reader refused its own frame");
    state.counters["bytes"] = static_cast<double>(segment.Count());
}
BENCHMARK(BM_TypedFrame<false>)->Name("LoginFrame/type-name-typed");
BENCHMARK(BM_TypedFrame<true>)->Name("LoginFrame/binder-typed");

#ifdef TESSERA_HAVE_MSGPACK

struct MsgpackCall {
    uint16_t number = 0;
    LoginArgs args;
    MSGPACK_DEFINE(number, args.device, args.version, args.channel, args.account, args.scale)
};

void BM_MsgpackFrame(benchmark::State& state) {
    MsgpackCall source{kLoginNumber, LoginArgs{}};
    MsgpackCall target;
    msgpack::sbuffer buffer(4096);
    msgpack::zone zone(4096);
    const int64_t start = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        buffer.clear();
        msgpack::pack(buffer, source);
        zone.clear();
        size_t offset = 0;
        msgpack::unpack(zone, buffer.data(), buffer.size(), offset).convert(target);
        benchmark::DoNotOptimize(target);
    }
    CountAllocations(state, start);
    state.counters["bytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(BM_MsgpackFrame)->Name("LoginFrame/msgpack");

#endif  // TESSERA_HAVE_MSGPACK

#ifdef TESSERA_HAVE_PROTOBUF

void BM_ProtobufFrame(benchmark::State& state) {
    const LoginArgs args;
    tessera::bench::LoginArgs message, parsed;
    std::vector<uint8_t> buffer(4096);
    size_t size = 0;
    const int64_t start = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        message.set_device(args.device);
        message.set_version(args.version);
        message.set_channel(args.channel);
        message.set_account(args.account);
        message.set_scale(args.scale);
        size = message.ByteSizeLong();
        message.SerializeWithCachedSizesToArray(buffer.data());
        parsed.ParseFromArray(buffer.data(), static_cast<int>(size));
        benchmark::DoNotOptimize(parsed);
    }
    CountAllocations(state, start);
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ProtobufFrame)->Name("LoginFrame/protobuf");

#endif  // TESSERA_HAVE_PROTOBUF

}  // namespace
