#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/client/adapters/IAdapter.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/MemberData.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/client/rpc/RpcTarget.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace platform {
class ThreadPool;
}
namespace Net::Event {
class TimerEvent;
}

namespace Net::Adapter {

// The call-site RPC adapter: the registry of RpcHelper unchanged (same tables, collection and dispatch
// order), with typed invokers in place of reflective calls. While a class is collected each handler gets
// an RPCPTR chosen by its parameter list (from its filed RpcCallSites entry; a handler with a result,
// or one without a site, keeps the reflective call); each target gets an RPCMethodPtr pairing it with
// that invoker. A void handler with more than 11 parameters fails the registration of its class before
// anything is entered.
//
// CallSiteRpcAdapter<> is the client's form, installed with ClientBase::AddAdapter before any target is
// registered on its handler (a class collected before that keeps plain, reflective entries, which still
// run); CallSiteRpcAdapter<Player> is the server's (below).
template <class Player = void>
class CallSiteRpcAdapter;

template <>
class CallSiteRpcAdapter<void> : public Share::IRPCAdapter<> {
public:
    using SyncVarCollect = Helper::RpcHelper::SyncVarCollect;
    using DispatchMap = Helper::RpcHelper::DispatchMap;

    // `handle` (the client itself) must outlive the adapter.
    explicit CallSiteRpcAdapter(Share::IRpcHandler& handle) : handle(handle) {}
    CallSiteRpcAdapter(const CallSiteRpcAdapter&) = delete;
    CallSiteRpcAdapter& operator=(const CallSiteRpcAdapter&) = delete;

    // Registers on the caller's thread (the registry takes the handler's lock).
    void AddRpcHandle(const platform::Boxed& target, bool append,
                      const SyncVarCollect& onSyncVarCollect) override;
    // Dispatches one received call (the parsing thread).
    void OnRpcExecute(const Share::RPCModel& model) override;
    void RemoveRpc(const platform::Boxed& target) override;
    // The body a request waits on: by number when not 0, else by name; created empty when missing.
    std::shared_ptr<Share::RPCMethodBody> OnRpcTaskRegister(uint16_t methodHash,
                                                            const std::string& callbackFunc) override;

    // The client's warnings for unserved calls.
    void RpcLog(int32_t log, Server::NetPlayer* client, const Share::RPCModel& model);
    // ThreadRpc handlers run at once (their errors pass to the caller and end the loop); the others are
    // queued on the handler's RpcWorkQueue for its NetworkTick.
    void AddRpcWorkQueue(const DispatchMap& methods, Server::NetPlayer* client, const Share::RPCModel& model);

    // The two registry hooks: the invoker of a handler method (once per class and method) and the entry
    // of a target.
    static void BindInvoker(const platform::MethodInfo* method, Share::MemberData& data);
    static std::shared_ptr<Share::IRPCMethod> MakeEntry(const Share::MemberData& data,
                                                        const Share::RpcTarget& target);

protected:
    // The server form's dispatch and log over the calling connection, boxed.
    void ServerDispatch(const DispatchMap& methods, const platform::Boxed& client,
                        const Share::RPCModel& model);
    static void ServerRpcLog(int32_t log, const std::string& clientText, const Share::RPCModel& model);
    // Runs `method` with the connection first, then `pars`.
    static void InvokeWithClient(const platform::Boxed& client, const Share::IRPCMethod& method,
                                 std::span<const platform::Boxed> pars);

public:
    Share::IRpcHandler& handle;
    // Where SafeCallAsync and SingleCall handlers of the server form run: the platform's shared pool and
    // the framework's shared timer unless set (tests use their own).
    void SetWorkerPool(platform::ThreadPool* pool) { pool_ = pool; }
    void SetTimer(Event::TimerEvent* timer) { timer_ = timer; }

private:
    platform::ThreadPool* pool_ = nullptr;
    Event::TimerEvent* timer_ = nullptr;
};

// The server's form, Player being the server's connection class: handlers under SafeCall (2) run at once
// with the calling connection as their first argument, SafeCallAsync (13) the same on the worker pool,
// SingleCall (32) the same as one-shot jobs of the framework's timer (one after another on the thread
// that steps it), any other command at once without the connection. Each handler runs inside its own
// error guard: an error is logged and the next handler of the call still runs. The connection is boxed,
// so Player is a registered class and the handler's first parameter a std::shared_ptr<Player>.
template <class Player>
class CallSiteRpcAdapter : public CallSiteRpcAdapter<>, public Share::IRPCAdapter<Player> {
public:
    using CallSiteRpcAdapter<>::CallSiteRpcAdapter;
    using CallSiteRpcAdapter<>::OnRpcExecute;
    using CallSiteRpcAdapter<>::AddRpcWorkQueue;
    using CallSiteRpcAdapter<>::RpcLog;

    void AddRpcHandle(const platform::Boxed& target, bool append,
                      const SyncVarCollect& onSyncVarCollect) override {
        CallSiteRpcAdapter<>::AddRpcHandle(target, append, onSyncVarCollect);
    }
    void RemoveRpc(const platform::Boxed& target) override { CallSiteRpcAdapter<>::RemoveRpc(target); }

    // Dispatches one call received from `client` (the receiving thread).
    void OnRpcExecute(const std::shared_ptr<Player>& client, const Share::RPCModel& model) override {
        Helper::RpcHelper::Invoke(
            handle, nullptr, model,
            [this, &client](const DispatchMap& methods, Server::NetPlayer*, const Share::RPCModel& m) {
                AddRpcWorkQueue(methods, client, m);
            },
            [this, &client](int32_t code, Server::NetPlayer*, const Share::RPCModel& m) {
                RpcLog(code, client, m);
            });
    }
    // The server's warnings for unserved calls, led by the connection's text form.
    void RpcLog(int32_t log, const std::shared_ptr<Player>& client, const Share::RPCModel& model) {
        ServerRpcLog(log, TextOf(client), model);
    }
    // `method` with `client` first, then `pars`.
    static void InvokeSafeMethod(const std::shared_ptr<Player>& client, const Share::IRPCMethod& method,
                                 std::span<const platform::Boxed> pars) {
        InvokeWithClient(platform::Boxed::From(client), method, pars);
    }
    void AddRpcWorkQueue(const DispatchMap& methods, const std::shared_ptr<Player>& client,
                         const Share::RPCModel& model) {
        ServerDispatch(methods, platform::Boxed::From(client), model);
    }

private:
    static std::string TextOf(const std::shared_ptr<Player>& client) {
        return client ? platform::Boxed::From(client).ToString() : std::string();
    }
};

}  // namespace Net::Adapter
