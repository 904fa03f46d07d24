// Dispatch of one received call to its handler: the RPC registry with its plain entries (a reflective
// call through the method's registration) against the call-site adapter (a typed invoker bound at
// registration). Both handlers run at once (ThreadRpc), so each iteration is the registry lookup, the
// request-queue check and the handler call with its argument conversion. Also the invocation alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/client/adapters/CallSiteRpcAdapter.h"
#include "framework/client/adapters/RpcCallSites.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/client/rpc/RpcTarget.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/TypeBuilder.h"

namespace {

using Net::Adapter::CallSiteRpcAdapter;
using Net::Adapter::RpcCallSites;
using Net::Helper::RpcHelper;
using Net::Share::NetCmd;
using Net::Share::RPCModel;
using platform::Boxed;

struct BenchHero {
    int64_t total = 0;
    void OnHit(int32_t damage, const std::string& from) {
        total += damage + static_cast<int64_t>(from.size());
    }
};

constexpr uint16_t kHitNumber = 700;

void EnsureTypes() {
    static const bool registered = [] {
        Net::Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("RpcDispatchBench");
        auto builder = platform::TypeBuilder<BenchHero>::Class(module, "RpcDispatchBench.BenchHero");
        Net::Share::Rpc mark(NetCmd::ThreadRpc);
        mark.hash = kHitNumber;
        RpcCallSites::Method(builder, PLATFORM_MEMBER(BenchHero, OnHit)).Attribute(mark);
        builder.Done();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
}

RPCModel HitCall() {
    return RPCModel(NetCmd::ThreadRpc, std::string(), {Boxed(int32_t{12}), Boxed(std::string("goblin"))},
                    true, true, kHitNumber);
}

// What the client's own dispatch does with a ThreadRpc entry: run it at once.
void RunAtOnce(const RpcHelper::DispatchMap& methods, Net::Server::NetPlayer*, const RPCModel& model) {
    for (const auto& entry : methods) entry.Value->Invoke(model.pars);
}

void BM_DispatchThroughRegistry(benchmark::State& state) {
    EnsureTypes();
    Net::Share::RpcHandlerTables handle;
    auto hero = std::make_shared<BenchHero>();
    RpcHelper::AddRpc(handle, hero);
    const RPCModel call = HitCall();
    for (auto _ : state) RpcHelper::Invoke(handle, nullptr, call, &RunAtOnce, {});
    benchmark::DoNotOptimize(hero->total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchThroughRegistry);

void BM_DispatchThroughCallSiteAdapter(benchmark::State& state) {
    EnsureTypes();
    Net::Share::RpcHandlerTables handle;
    CallSiteRpcAdapter<> adapter(handle);
    auto hero = std::make_shared<BenchHero>();
    adapter.AddRpcHandle(Boxed::From(hero), false, {});
    const RPCModel call = HitCall();
    for (auto _ : state) adapter.OnRpcExecute(call);
    benchmark::DoNotOptimize(hero->total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchThroughCallSiteAdapter);

// The handler call alone, through each kind of entry.
template <bool typed>
void BM_InvokeEntry(benchmark::State& state) {
    EnsureTypes();
    Net::Share::RpcHandlerTables handle;
    CallSiteRpcAdapter<> adapter(handle);
    auto hero = std::make_shared<BenchHero>();
    if (typed) {
        adapter.AddRpcHandle(Boxed::From(hero), false, {});
    } else {
        RpcHelper::AddRpc(handle, hero);
    }
    std::shared_ptr<Net::Share::RPCMethodBody> body;
    handle.RpcHashDic().TryGetValue(kHitNumber, body);
    const auto entry = (*body->RpcDict.begin()).Value;
    const RPCModel call = HitCall();
    for (auto _ : state) entry->Invoke(call.pars);
    benchmark::DoNotOptimize(hero->total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_InvokeEntry, false)->Name("BM_InvokeEntry/registry");
BENCHMARK_TEMPLATE(BM_InvokeEntry, true)->Name("BM_InvokeEntry/callsite");

}  // namespace
