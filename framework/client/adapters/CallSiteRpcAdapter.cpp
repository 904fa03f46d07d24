/*
 * Registers handler targets and dispatches received calls to them. Registration goes through
 * RpcHelper with two hooks: BindInvoker gives a collected method its invoker, and MakeEntry later
 * pairs that invoker with one target. For a received call RpcHelper calls back with either the
 * table of handlers or a code to log. The client path runs ThreadRpc handlers in place and queues
 * the others on the handler's work queue; the server path picks the calling thread, a pool or a
 * timer by each entry's command.
 */
#include "framework/client/adapters/CallSiteRpcAdapter.h"

#include <mutex>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/adapters/CallSiteEntries.h"
#include "framework/client/adapters/RpcCallSites.h"
#include "framework/client/rpc/RPCMethod.h"
#include "framework/client/rpc/RpcCalls.h"
#include "framework/client/rpc/RpcWorkParameter.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Adapter {

using Event::NDebug;
using Share::NetCmd;

namespace {

// Null when the member holds something other than a method; std::get_if tests this without
// throwing.
const platform::MethodInfo* MethodOf(const Share::MemberData& data) {
    auto method = std::get_if<const platform::MethodInfo*>(&data.member);
    return method != nullptr ? *method : nullptr;
}

// The sizes are compared first, which keeps the indexing below in range. Types must then agree
// position by position, so the same types in another order do not match.
bool SameParameters(const RpcCallSites::Site& site, const platform::MethodInfo& method) {
    const auto& declared = method.Parameters();
    if (declared.size() != site.parameters.size()) return false;
    for (size_t i = 0; i < declared.size(); ++i) {
        if (declared[i].type != site.parameters[i]) return false;
    }
    return true;
}

// "方法:{0} {1} 详细信息:{2}": a server handler that failed; the loop goes on.
void LogHandlerError(const Share::IRPCMethod& entry, const Share::RPCModel& model,
                     const std::exception& error) {
    NDebug::LogError(fmt::format("方法:{0} {1} 详细信息:{2}", Share::RPCMethod::MethodText(entry.method()),
                                 model.ToString(), platform::FullTextOf(error)));
}

}  // namespace

// ---- registration ----

void CallSiteRpcAdapter<>::BindInvoker(const platform::MethodInfo* method, Share::MemberData& data) {
    if (method == nullptr) throw platform::ArgumentNullException("method");
    // A member without an RPC attribute gets command 0.
    const uint8_t cmd = data.rpc ? data.rpc->cmd : 0;
    std::shared_ptr<RPCPTR<>> invoker;
    // A null return type marks a void handler. Only these look for a typed invoker; the others go
    // straight to the reflective one below.
    if (method->ReturnType() == nullptr) {
        // Tested before the site lookup, so a handler with 12 parameters throws even when it has
        // no site, while one with 11 goes on.
        if (method->Parameters().size() > kMaxInvokerParameters) {
            throw platform::ArgumentException(fmt::format("{0}方法的参数超过{1}个, 无法绑定调用!",
                                                          Share::RPCMethod::MethodText(method),
                                                          kMaxInvokerParameters));
        }
        if (auto site = RpcCallSites::Find(method)) {
            // A typed invoker converts parameters to the site's types, so a mismatch is refused
            // here, at registration, rather than surfacing when a call arrives.
            if (!SameParameters(*site, *method)) {
                throw platform::ArgumentException(
                    fmt::format("{0}方法的参数与登记的调用不一致!", Share::RPCMethod::MethodText(method)));
            }
            invoker = site->makeInvoker();
            // The action must have the invoker's own call form: SetPtr stores nothing for another
            // form, and Invoke then runs no handler.
            invoker->SetPtr(site->action);
        }
    }
    if (!invoker) invoker = std::make_shared<RPCPTRMethod>();
    // RPCPTRMethod calls through this field and throws when it is null, so it is set before the
    // invoker is published.
    invoker->method = method;
    invoker->cmd = cmd;
    // Stored last: when a check above throws, the member's earlier ptr is left as it was.
    data.ptr = std::move(invoker);
}

std::shared_ptr<Share::IRPCMethod> CallSiteRpcAdapter<>::MakeEntry(const Share::MemberData& data,
                                                                   const Share::RpcTarget& target) {
    // A class collected before the adapter was installed has no invokers: its targets keep plain entries.
    if (!data.ptr) return Helper::RpcHelper::PlainEntry(data, target);
    // Entries of different targets share the one invoker in data.ptr; what differs is the target
    // each entry passes to it.
    return std::make_shared<Share::RPCMethodPtr>(target, MethodOf(data), data.rpc ? data.rpc->cmd : 0,
                                                 data.ptr);
}

void CallSiteRpcAdapter<>::AddRpcHandle(const platform::Boxed& target, bool append,
                                        const SyncVarCollect& onSyncVarCollect) {
    if (target.IsNull()) return;
    Share::RpcTarget rpcTarget = Share::RpcTarget::FromBox(target);
    // A ThreadRpc handler runs on the receive thread: only a target that the call can pin may have one.
    if (!rpcTarget.lifeline.PinsTarget() &&
        Helper::RpcHelper::DeclaresCommand(target.Type(), NetCmd::ThreadRpc)) {
        // Thrown before AddRpc is called, so a refused target adds nothing to the registry.
        throw platform::InvalidOperationException(
            target.Type()->FullName() +
            ": register a target with ThreadRpc handlers through a std::shared_ptr");
    }
    Helper::RpcHelper::AddRpc(handle, rpcTarget, target.Type(), append, onSyncVarCollect,
                              &CallSiteRpcAdapter<>::BindInvoker, &CallSiteRpcAdapter<>::MakeEntry);
}

void CallSiteRpcAdapter<>::RemoveRpc(const platform::Boxed& target) {
    Helper::RpcHelper::RemoveRpc(handle, target);
}

std::shared_ptr<Share::RPCMethodBody> CallSiteRpcAdapter<>::OnRpcTaskRegister(
    uint16_t methodHash, const std::string& callbackFunc) {
    // The lock spans both the lookup and the creation of a missing body, so two requests for one
    // method arriving together do not each create their own.
    std::lock_guard lock(handle.RpcSyncRoot());
    return Helper::RpcHelper::BodyOf(handle, methodHash, callbackFunc);
}

// ---- client dispatch ----

void CallSiteRpcAdapter<>::OnRpcExecute(const Share::RPCModel& model) {
    // The client has no calling player, so null is passed and the callbacks ignore that argument.
    // The callbacks decide only how handlers run or what is logged; finding them is left to
    // RpcHelper.
    Helper::RpcHelper::Invoke(
        handle, nullptr, model,
        [this](const DispatchMap& methods, Server::NetPlayer* client, const Share::RPCModel& m) {
            AddRpcWorkQueue(methods, client, m);
        },
        [this](int32_t code, Server::NetPlayer* client, const Share::RPCModel& m) {
            RpcLog(code, client, m);
        });
}

void CallSiteRpcAdapter<>::RpcLog(int32_t log, Server::NetPlayer* /*client*/, const Share::RPCModel& model) {
    // An empty text means that this code calls for no warning.
    const std::string text = Helper::RpcHelper::UnservedCallText(log, model, "client");
    if (!text.empty()) NDebug::LogWarning(text);
}

void CallSiteRpcAdapter<>::AddRpcWorkQueue(const DispatchMap& methods, Server::NetPlayer* /*client*/,
                                           const Share::RPCModel& model) {
    for (const auto& pair : methods) {
        const std::shared_ptr<Share::IRPCMethod>& entry = pair.Value;
        if (!entry) continue;
        if (entry->cmd() == NetCmd::ThreadRpc) {
            // Runs before later entries are looked at. If it throws, calls queued earlier in this
            // loop stay queued and the later entries are not reached.
            entry->Invoke(model.pars);
        } else if (auto typed = std::dynamic_pointer_cast<Share::RPCMethodPtr>(entry)) {
            // The queued call holds its own target, invoker and parameter list, so it does not
            // depend on the model after this returns. The target is pinned only when the call
            // runs, so one that goes away while the call waits is skipped.
            handle.RpcWorkQueue().Enqueue(std::make_shared<Share::RPCDataPtr>(
                typed->rpcTarget(), typed->method(), typed->ptr, model.pars));
        } else {
            // A plain entry, registered before the adapter was installed: queued as the client queues it.
            handle.RpcWorkQueue().Enqueue(std::make_shared<Share::RpcMethodCall>(entry, model.pars));
        }
    }
}

// ---- server dispatch ----

void CallSiteRpcAdapter<>::ServerRpcLog(int32_t log, const std::string& clientText,
                                        const Share::RPCModel& model) {
    const std::string text = Helper::RpcHelper::UnservedCallText(log, model, "server");
    if (!text.empty()) NDebug::LogWarning(clientText + " " + text);
}

// Builds a new list with the connection at index 0, so a call with 2 parameters reaches the
// handler with 3. The connection counts towards the limit of a typed invoker: of its 11
// parameters, 10 are left for the call's own.
void CallSiteRpcAdapter<>::InvokeWithClient(const platform::Boxed& client, const Share::IRPCMethod& method,
                                            std::span<const platform::Boxed> pars) {
    std::vector<platform::Boxed> arguments;
    arguments.reserve(pars.size() + 1);
    arguments.push_back(client);
    arguments.insert(arguments.end(), pars.begin(), pars.end());
    method.Invoke(arguments);
}

void CallSiteRpcAdapter<>::ServerDispatch(const DispatchMap& methods, const platform::Boxed& client,
                                          const Share::RPCModel& model) {
    for (const auto& pair : methods) {
        const std::shared_ptr<Share::IRPCMethod> entry = pair.Value;
        if (!entry) continue;
        // The guard sits inside the loop, so a failing handler ends only its own turn.
        try {
            switch (entry->cmd()) {
                case NetCmd::SafeCall:
                    InvokeWithClient(client, *entry, model.pars);
                    break;
                case NetCmd::SafeCallAsync: {
                    // Outside this guard once queued: the work item logs its own error the same way.
                    auto work = std::make_shared<Share::RpcWorkParameter>(client, entry, model.pars);
                    // The job may run after this dispatch has returned, so it shares ownership of
                    // a copied model for its log text instead of referring to the caller's.
                    auto copy = std::make_shared<Share::RPCModel>(model);
                    copy->Flush();
                    // Chosen at each dispatch, so a change through SetWorkerPool affects later
                    // calls and not work already queued.
                    platform::ThreadPool& pool = pool_ != nullptr ? *pool_ : platform::ThreadPool::Shared();
                    pool.Queue([work, copy] {
                        try {
                            work->Invoke();
                        } catch (const std::exception& error) {
                            LogHandlerError(*work->method, *copy, error);
                        }
                    });
                    break;
                }
                case NetCmd::SingleCall: {
                    // Unlike the pool job, this one takes its parameters from the copy as well as
                    // its log text, so the copy must live until the timer runs it; the capture
                    // sees to that.
                    auto copy = std::make_shared<Share::RPCModel>(model);
                    copy->Flush();
                    Event::TimerEvent& timer = timer_ != nullptr ? *timer_ : Event::ThreadManager::Event();
                    // A delay of 0 still means later: the handler runs when the timer is stepped,
                    // not inside this call.
                    timer.AddEvent(0.0f, [client, entry, copy] {
                        try {
                            // The guard around the switch no longer applies by then, so the job
                            // catches and logs its own error.
                            InvokeWithClient(client, *entry, copy->pars);
                        } catch (const std::exception& error) {
                            LogHandlerError(*entry, *copy, error);
                        }
                    });
                    break;
                }
                // ThreadRpc lands here too: on the server it has no case of its own, and the
                // handler receives the call's parameters without the connection.
                default:
                    entry->Invoke(model.pars);
                    break;
            }
        } catch (const std::exception& error) {
            LogHandlerError(*entry, model, error);
        }
    }
}

}  // namespace Net::Adapter
