// A login request's RPC frame, encoded and then decoded, in the framework's forms against msgpack-c and
// protobuf carrying the same call number and arguments, side by side in one program:
//   - type-name frame (NetConvert, the default form), type-index frame (NetConvertBinaryFrame) and
//     binder-form frame (NetConvertFast2): from an RPCModel to a decoded FuncData;
//   - msgpack: the number and the arguments as one array, packed into a reused sbuffer and decoded into
//     one reused zone, then converted into the argument struct;
//   - protobuf: a reused message filled from the argument struct, serialized into a reused array and
//     parsed into a reused message.
// One iteration is one encode plus one decode. The "bytes" counter is the encoded size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/PeerShapes.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/RPCModel.h"

#ifdef TESSERA_HAVE_PROTOBUF
#include "peers.pb.h"
#endif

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

void BM_TypeNameFrame(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginModel();
    size_t bytes = 0;
    for (auto _ : state) {
        auto frame = Net::Serialize::NetConvert::Serialize(model);
        bytes = frame->size();
        auto call = Net::Serialize::NetConvert::Deserialize(frame);
        benchmark::DoNotOptimize(call);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TypeNameFrame)->Name("LoginFrame/type-name");

void BM_TypeIndexFrame(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginModel();
    size_t bytes = 0;
    for (auto _ : state) {
        auto frame = Net::Serialize::NetConvertBinary::SerializeModel(model);
        bytes = frame->size();
        auto call =
            Net::Serialize::NetConvertBinary::DeserializeModel(frame, 0, static_cast<int32_t>(frame->size()));
        benchmark::DoNotOptimize(call);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TypeIndexFrame)->Name("LoginFrame/type-index");

void BM_BinderFrame(benchmark::State& state) {
    EnsureTypes();
    const RPCModel model = LoginModel();
    size_t bytes = 0;
    for (auto _ : state) {
        auto frame = Net::System::NewByteArray(Net::Serialize::NetConvertFast2::SerializeModel(model));
        bytes = frame->size();
        Segment segment(frame, 0, static_cast<int32_t>(frame->size()), false);
        auto call = Net::Serialize::NetConvertFast2::DeserializeModel(segment, false);
        benchmark::DoNotOptimize(call);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BinderFrame)->Name("LoginFrame/binder");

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
    for (auto _ : state) {
        buffer.clear();
        msgpack::pack(buffer, source);
        zone.clear();
        size_t offset = 0;
        msgpack::unpack(zone, buffer.data(), buffer.size(), offset).convert(target);
        benchmark::DoNotOptimize(target);
    }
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
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ProtobufFrame)->Name("LoginFrame/protobuf");

#endif  // TESSERA_HAVE_PROTOBUF

}  // namespace
