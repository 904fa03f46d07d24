/*
 * Registers targets in a handler's tables, removes them, and routes incoming calls to waiting
 * requests and registered methods. AddRpc reflects a class on its first use, caches the member
 * list in MemberInfos, and files one entry per method and target. Invoke finds the body for a
 * call's number or name, completes waiting tasks first, and passes a copy of the handler table to
 * the caller's action. Table work happens under RpcSyncRoot; the helpers that take no lock
 * themselves, such as BodyOf, rely on the caller holding it.
 */
#include "framework/client/rpc/RpcHelper.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/client/rpc/RpcCalls.h"
#include "framework/client/sync/SyncTypes.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Helper {

using Share::IRpcHandler;
using Share::MemberData;
using Share::RPCMethodBody;

namespace {

// Collects a class once: its RPC methods (in method order), then its synchronised fields and
// properties (in member order). Errors propagate before anything is stored.
std::shared_ptr<const Share::MemberDataVector> CollectClass(const platform::TypeInfo* type,
                                                            const platform::Boxed& target,
                                                            const RpcHelper::MemberAction& action) {
    Share::RegisterSyncTypes();
    const platform::TypeInfo* rpcType = platform::RequireTypeOf<Share::RPCFun>();
    auto list = std::make_shared<Share::MemberDataVector>();
    for (const platform::MethodInfo* method : type->Methods()) {
        const platform::Boxed* attribute = method->FindAttribute(rpcType);
        if (attribute == nullptr) continue;
        auto data = std::make_shared<MemberData>();
        data->member = method;
        data->rpc = attribute->Get<std::shared_ptr<Share::RPCFun>>();
        // Runs before the member is listed, so the action can still fill in data. Because the
        // finished list is cached, later targets of the same class do not trigger it again.
        if (action) action(method, *data);
        list->push_back(std::move(data));
    }
    for (const platform::MemberInfo* member : type->Members()) {
        auto data = std::make_shared<MemberData>();
        data->member = member;
        // The callback has to run before InitSyncVar returns: it captures this iteration's data by
        // reference, and the test below decides by its result whether the member is listed.
        SyncVarHelper::InitSyncVar(member, target, [&data](const std::shared_ptr<Share::SyncVarInfo>& info) {
            data->syncVar = info;
        });
        if (data->syncVar) list->push_back(std::move(data));
    }
    return list;
}

// Null when the member is a field or property, or is unset.
const platform::MethodInfo* MethodOf(const MemberData& data) {
    auto method = std::get_if<const platform::MethodInfo*>(&data.member);
    return method != nullptr ? *method : nullptr;
}

[[noreturn]] void ThrowDuplicate(const platform::Boxed& target) {
    throw platform::Exception(fmt::format("已经有{0}键存在!, 添加失败!", target.ToString()));
}

// The caller holds RpcSyncRoot. The target's row is taken out first, and its member list then
// tells which other rows to erase, so an unknown target changes nothing. Bodies stay in their
// tables even when their last handler goes, because requests may still be waiting in their
// TaskQueue.
void RemoveLocked(IRpcHandler& handle, const platform::Boxed& target) {
    Share::RpcTargetEntry entry;
    if (!handle.RpcTargetHash().TryRemove(target, entry)) return;
    for (const auto& data : entry.list.members) {
        if (data->rpc) {
            std::shared_ptr<RPCMethodBody> body;
            if (handle.RpcHashDic().TryGetValue(data->rpc->hash, body)) body->Remove(target);
            if (handle.RpcDic().TryGetValue(data->ToString(), body)) body->Remove(target);
        }
        if (data->syncVar) handle.SyncVarDic().Remove(data->syncVar->id);
    }
}

// Finds or creates the body of a key. Lookup and insertion are two steps, so the caller must hold
// RpcSyncRoot, or two threads could both find the key missing.
template <class Key>
std::shared_ptr<RPCMethodBody> BodyIn(System::MyDictionary<Key, std::shared_ptr<RPCMethodBody>>& table,
                                      const Key& key) {
    std::shared_ptr<RPCMethodBody> body;
    if (!table.TryGetValue(key, body)) {
        body = std::make_shared<RPCMethodBody>();
        table.Add(key, body);
    }
    return body;
}

}  // namespace

void RpcHelper::AddRpc(IRpcHandler& handle, const Share::RpcTarget& target, bool append,
                       const SyncVarCollect& onSyncVarCollect) {
    AddRpc(handle, target, target.object.Type(), append, onSyncVarCollect);
}

void RpcHelper::AddRpc(IRpcHandler& handle, const Share::RpcTarget& target, const platform::TypeInfo* type,
                       bool append, const SyncVarCollect& onSyncVarCollect) {
    AddRpc(handle, target, type, append, onSyncVarCollect, {}, &RpcHelper::PlainEntry);
}

// The entry receives the whole RpcTarget, lifeline included, not just the object.
std::shared_ptr<Share::IRPCMethod> RpcHelper::PlainEntry(const MemberData& member, const Share::RpcTarget& target) {
    return std::make_shared<Share::RpcTargetMethod>(target, MethodOf(member), member.rpc ? member.rpc->cmd : 0);
}

// Works in two phases under one lock: the first loop checks for duplicates and builds the entries,
// and the code after it writes the tables. An exception from a check or from func therefore leaves
// no half-registered target, though the class's member list stays cached.
void RpcHelper::AddRpc(IRpcHandler& handle, const Share::RpcTarget& target, const platform::TypeInfo* type,
                       bool append, const SyncVarCollect& onSyncVarCollect, const MemberAction& action,
                       const EntryFactory& func) {
    if (target.object.IsNull()) throw platform::ArgumentNullException("target");
    if (type == nullptr) throw platform::ArgumentNullException("type");
    // Held to the end, so action, func and onSyncVarCollect run under it. The mutex is recursive,
    // which lets them register further targets from inside.
    std::lock_guard lock(handle.RpcSyncRoot());
    {
        Share::RpcTargetEntry existing;
        if (handle.RpcTargetHash().TryGetValue(target.object, existing)) {
            if (existing.lifeline.Expired()) {
                RemoveLocked(handle, target.object);  // a new object at a dead target's address
            } else if (!append) {
                // Registering a live target again is silently ignored without append and raises
                // with it.
                return;
            } else {
                ThrowDuplicate(target.object);
            }
        }
    }
    std::shared_ptr<const Share::MemberDataVector> members;
    if (!handle.MemberInfos().TryGetValue(type, members)) {
        members = CollectClass(type, target.object, action);
        handle.MemberInfos().Add(type, members);
    }

    // Plan every change first, so that a duplicate leaves the tables as they were.
    struct PlannedMethod {
        const MemberData* data;
        std::shared_ptr<Share::IRPCMethod> entry;
    };
    std::vector<PlannedMethod> methods;
    std::vector<std::shared_ptr<Share::SyncVarInfo>> numbered;
    std::vector<std::shared_ptr<Share::SyncVarInfo>> unnumbered;
    // These two sets catch clashes inside the class itself, while the table lookups catch entries
    // the target already has under a key.
    std::set<uint16_t> hashes;
    std::set<std::string> names;
    for (const auto& data : *members) {
        if (data->rpc) {
            const std::string name = data->ToString();
            std::shared_ptr<RPCMethodBody> body;
            if (data->rpc->hash != 0) {
                if (!hashes.insert(data->rpc->hash).second) ThrowDuplicate(target.object);
                if (handle.RpcHashDic().TryGetValue(data->rpc->hash, body) && body->RpcDict.ContainsKey(target.object))
                    ThrowDuplicate(target.object);
            }
            // Names carry no parameter types, so two marked overloads such as Move(Int32) and
            // Move(String) count as a duplicate.
            if (!names.insert(name).second) ThrowDuplicate(target.object);
            if (handle.RpcDic().TryGetValue(name, body) && body->RpcDict.ContainsKey(target.object))
                ThrowDuplicate(target.object);
            // The raw pointer stays valid because members keeps the list alive until the function
            // returns.
            methods.push_back({data.get(), func(*data, target)});
        }
        if (data->syncVar) {
            // The cached syncVar is a template shared by the class; each target gets its own
            // clone, tied to its lifeline.
            std::shared_ptr<Share::SyncVarInfo> info = data->syncVar->Clone(target.object);
            if (!info) continue;  // a member that holds no variable object
            info->lifeline = target.lifeline;
            (info->id != 0 ? numbered : unnumbered).push_back(std::move(info));
        }
    }

    // A method with number 12 and name "Move" is filed under both keys, so a call can reach it
    // either way. With number 0 it is filed by name alone.
    for (const PlannedMethod& planned : methods) {
        if (planned.data->rpc->hash != 0)
            BodyIn(handle.RpcHashDic(), planned.data->rpc->hash)->Add(target.object, planned.entry);
        BodyIn(handle.RpcDic(), planned.data->ToString())->Add(target.object, planned.entry);
    }
    for (auto& info : numbered) handle.SyncVarDic().TryAdd(info->id, info);
    // A class without handlers or variables leaves no target row, so adding such a target again is
    // not seen as a repeat, even with append.
    if (!members->empty()) {
        Share::RpcTargetEntry entry;
        entry.list.members = *members;
        entry.lifeline = target.lifeline;
        handle.RpcTargetHash().Add(target.object, std::move(entry));
    }
    // Variables with id 0 have no key for SyncVarDic, so they go to the caller, after the tables
    // are complete. Without a callback they are dropped.
    if (onSyncVarCollect) {
        for (const auto& info : unnumbered) onSyncVarCollect(info);
    }
}

// Reads the class's attributes instead of the handler tables, so it needs neither a registered
// target nor the lock.
bool RpcHelper::DeclaresCommand(const platform::TypeInfo* type, uint8_t cmd) {
    if (type == nullptr) return false;
    const platform::TypeInfo* rpcType = platform::RequireTypeOf<Share::RPCFun>();
    for (const platform::MethodInfo* method : type->Methods()) {
        const platform::Boxed* attribute = method->FindAttribute(rpcType);
        if (attribute != nullptr && attribute->Get<std::shared_ptr<Share::RPCFun>>()->cmd == cmd) return true;
    }
    return false;
}

// The caller must hold RpcSyncRoot, since this may insert a body. The name is ignored when number
// is not 0.
std::shared_ptr<RPCMethodBody> RpcHelper::BodyOf(IRpcHandler& handle, uint16_t number, const std::string& name) {
    return number != 0 ? BodyIn(handle.RpcHashDic(), number) : BodyIn(handle.RpcDic(), name);
}

void RpcHelper::RemoveRpc(IRpcHandler& handle, const platform::Boxed& target) {
    std::lock_guard lock(handle.RpcSyncRoot());
    RemoveLocked(handle, target);
}

// Routes one incoming call. code stays -1 while the call can be served; 0 means an unknown number,
// 1 an unknown name, and 2 a known key without handlers. The number takes precedence over the
// name, and a call with neither is dropped without a log.
void RpcHelper::Invoke(IRpcHandler& handle, Server::NetPlayer* client, const Share::RPCModel& model,
                       const DispatchAction& action, const LogAction& log) {
    int32_t code = -1;
    // Made only for a call that goes on to the handlers: an answer that ends at its waiting task (the
    // usual request) costs no table.
    std::optional<DispatchMap> methods;
    {
        std::lock_guard lock(handle.RpcSyncRoot());
        std::shared_ptr<RPCMethodBody> body;
        if (model.methodHash != 0) {
            if (!handle.RpcHashDic().TryGetValue(model.methodHash, body)) code = 0;
        } else if (model.func.empty()) {
            return;
        } else if (!handle.RpcDic().TryGetValue(model.func, body)) {
            code = 1;
        }
        if (body) {
            // A task with deadline 1000 still takes an answer at tick 1000 and misses it at 1001.
            const uint32_t now = platform::Clock::TickCount();
            std::shared_ptr<Share::RPCModelTask> task;
            // One answer can complete several tasks. With an expired task, a plain one, one with a
            // callback and another plain one queued, the first is discarded, the second and third
            // are completed, and the return leaves the fourth waiting.
            while (body->TaskQueue.TryDequeue(task)) {
                if (!task) continue;
                // Timed out (its deadline lies before now, on the wrapping tick): its caller sees it
                // incomplete.
                if (platform::TickDiff(now, task->tick) > 0) continue;
                // The answer's bytes may lie in a pooled receive buffer that is reused after this
                // packet: the task keeps its own copy. Stored before the flag that publishes it.
                task->model = model;
                task->model.Flush();
                // From here the awaiting thread may read task->model, so nothing below writes to
                // it.
                task->SetIsCompleted(true);
                if (task->callback) {
                    // The callback is queued rather than called, which keeps user code off this
                    // thread and outside the lock.
                    handle.RpcWorkQueue().Enqueue(
                        std::make_shared<Share::RpcCallbackData>(task->callback, model.pars));
                    return;
                }
                if (task->intercept) return;
            }
            // Also reached after tasks without callback or intercept took the answer, so such an
            // answer still goes to the handlers, or is reported as 2 if there are none.
            if (body->Count() == 0) {
                code = 2;
            } else {
                // The copy lets the action walk the handlers after the lock is released here,
                // while targets come and go. Its shared pointers keep an entry alive even if it is
                // removed meanwhile.
                methods.emplace();
                for (const auto& pair : body->RpcDict) methods->Add(pair.Key, pair.Value);
            }
        }
    }
    if (code >= 0) {
        if (log) log(code, client, model);
        return;
    }
    if (action && methods) action(*methods, client, model);
}

// Takes the codes set by Invoke; a different code gives an empty text. side is the name printed in
// front of ".AddRpc".
std::string RpcHelper::UnservedCallText(int32_t code, const Share::RPCModel& model, std::string_view side) {
    switch (code) {
        case 0:
            return fmt::format(
                "[mask:{0}]的远程方法未被收集!请定义[Rpc(hash = {1})] void xx方法和参数, "
                "并使用{2}.AddRpc方法收集rpc方法!",
                model.methodHash, model.methodHash, side);
        case 1:
            return fmt::format(
                "{0}的远程方法未被收集!请定义[Rpc]void {0}方法和参数, 并使用{1}.AddRpc方法收集rpc方法!",
                model.func, side);
        case 2:
            return fmt::format(
                "{0}的远程方法未被收集!请定义[Rpc]void xx方法和参数, 并使用{1}.AddRpc方法收集rpc方法!",
                model.ToString(), side);
        default:
            return {};
    }
}

// Can be called repeatedly: handle_ is cleared before the removal, so a second call finds no
// handler. life_ is released first because a dispatch may already hold copies of this target's
// entries, which removal from the tables does not reach.
void RpcRegistration::Reset() noexcept {
    life_.reset();
    if (Share::IRpcHandler* handle = std::exchange(handle_, nullptr)) {
        try {
            handle->RemoveRpc(target_);
        } catch (...) {
            // Removal only erases table entries; nothing to report from a destructor.
        }
    }
    // Cleared last, since target_ is the key the removal looks up.
    target_ = {};
}

}  // namespace Net::Helper
