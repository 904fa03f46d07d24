// ServerCore: the adapters that replace the codecs or the RPC registry, and the default dispatch of a
// call's handlers by their declared mode, through the call-site adapter's server form.

#include "framework/base/logging/NDebug.h"
#include "framework/server/ServerCore.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

// Turns an adapter object into the hooks the server calls. The one-argument form finds the
// adapter's kind by runtime casts and passes it to the typed form, which overwrites the matching
// group of hooks, so the adapter added last wins. The remaining methods forward a call's queueing,
// invocation and logging to the call-site adapter and are not affected by the hooks set here.
void ServerCore::AddAdapter(const std::shared_ptr<Share::IAdapter>& adapter) {
    // The codec test comes first: an object that implements both interfaces is installed as a
    // codec only, and its RPC side needs the typed overload.
    if (std::dynamic_pointer_cast<Share::ISerializeAdapter>(adapter)) {
        AddAdapter(Share::AdapterType::Serialize, adapter);
    } else if (std::dynamic_pointer_cast<Share::IRPCAdapter<NetPlayer>>(adapter)) {
        AddAdapter(Share::AdapterType::RPC, adapter);
    } else {
        // A null adapter ends here as well, since both casts of a null pointer give null.
        throw platform::Exception(
            "无法识别的适配器!， 注意: IRPCAdapter<Player>是服务器的RPC适配器，IRPCAdapter是客户端适配器！");
    }
}

void ServerCore::AddAdapter(Share::AdapterType type, const std::shared_ptr<Share::IAdapter>& adapter) {
    switch (type) {
        case Share::AdapterType::Serialize: {
            auto a = std::dynamic_pointer_cast<Share::ISerializeAdapter>(adapter);
            // An adapter that does not fit the stated type returns without a message, and the
            // hooks set earlier stay in force.
            if (!a) return;
            SerializeAdapter = a;
            // Each hook captures the shared pointer by value, so the adapter lives as long as any
            // hook that calls it.
            OnSerializeRPC = [a](const Share::RPCModel& model) { return a->OnSerializeRpc(model); };
            OnDeserializeRPC = [a](const System::ByteArray& buffer, int32_t index, int32_t count) {
                return a->OnDeserializeRpc(buffer, index, count);
            };
            OnSerializeOPT = [a](const Share::OperationList& list) { return a->OnSerializeOpt(list); };
            OnDeserializeOPT = [a](const System::ByteArray& buffer, int32_t index, int32_t count) {
                return a->OnDeserializeOpt(buffer, index, count);
            };
            break;
        }
        case Share::AdapterType::RPC: {
            auto a = std::dynamic_pointer_cast<Share::IRPCAdapter<NetPlayer>>(adapter);
            if (!a) return;
            // No field keeps the RPC adapter; these three closures are what holds it here.
            OnAddRpcHandle = [a](const platform::Boxed& target, bool append, const SyncVarCollect& collect) {
                a->AddRpcHandle(target, append, collect);
            };
            OnRPCExecute = [a](const PlayerPtr& client, const Share::RPCModel& model) {
                a->OnRpcExecute(client, model);
            };
            OnRemoveRpc = [a](const platform::Boxed& target) { a->RemoveRpc(target); };
            break;
        }
        case Share::AdapterType::NetworkEvt:
            break;
    }
}

void ServerCore::AddRpcWorkQueue(const Helper::RpcHelper::DispatchMap& methods, const PlayerPtr& client,
                                 const Share::RPCModel& model) {
    rpcAdapter_.AddRpcWorkQueue(methods, client, model);
}

void ServerCore::InvokeSafeMethod(const PlayerPtr& client, const Share::IRPCMethod& method,
                                  std::span<const platform::Boxed> pars) {
    Adapter::CallSiteRpcAdapter<NetPlayer>::InvokeSafeMethod(client, method, pars);
}

void ServerCore::RpcLog(int32_t log, const PlayerPtr& client, const Share::RPCModel& model) {
    rpcAdapter_.RpcLog(log, client, model);
}

}  // namespace Net::Server
