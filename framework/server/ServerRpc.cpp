// ServerCore: the server's RPC table operations and call and operation codecs, by default the call-site
// adapter's server form over the server's own tables and the codecs both peers share.

#include "framework/client/core/DefaultCodecs.h"
#include "framework/server/ServerCore.h"

namespace Net::Server {

// Routes RPC registration, execution and encoding through replaceable function fields, with a
// built-in default behind each. The public methods call the field. The Internal methods are the
// defaults: they pass table work to rpcAdapter_ and encoding to DefaultCodecs. RegisterEvent fills
// the empty fields at Start, and the methods here also cope with a field that is still empty, so
// they work before that.
void ServerCore::AddRpc(const platform::Boxed& target, bool append, const SyncVarCollect& onSyncVarCollect) {
    AddRpcHandle(target, append, onSyncVarCollect);
}

void ServerCore::AddRpcHandle(const platform::Boxed& target, bool append,
                              const SyncVarCollect& onSyncVarCollect) {
    // Covers a registration made before Start. The default stored here stays, because
    // RegisterEvent fills only empty fields; a handler assigned later sees later calls only, not
    // the targets already added.
    if (!OnAddRpcHandle) {
        OnAddRpcHandle = [this](const platform::Boxed& t, bool a, const SyncVarCollect& c) {
            AddRpcInternal(t, a, c);
        };
    }
    OnAddRpcHandle(target, append, onSyncVarCollect);
}

void ServerCore::RemoveRpc(const platform::Boxed& target) {
    if (!OnRemoveRpc) OnRemoveRpc = [this](const platform::Boxed& t) { RemoveRpcInternal(t); };
    OnRemoveRpc(target);
}

// The method and the field differ only in letter case. A replacement that wants the default must
// call OnRpcExecuteInternal, since calling this method would lead back to itself without end.
void ServerCore::OnRpcExecute(const PlayerPtr& client, const Share::RPCModel& model) {
    if (OnRPCExecute)
        OnRPCExecute(client, model);
    else
        OnRpcExecuteInternal(client, model);
}

void ServerCore::AddRpcInternal(const platform::Boxed& target, bool append,
                                const SyncVarCollect& onSyncVarCollect) {
    rpcAdapter_.AddRpcHandle(target, append, onSyncVarCollect);
}
void ServerCore::RemoveRpcInternal(const platform::Boxed& target) {
    rpcAdapter_.RemoveRpc(target);
}
void ServerCore::OnRpcExecuteInternal(const PlayerPtr& client, const Share::RPCModel& model) {
    rpcAdapter_.OnRpcExecute(client, model);
}

System::ByteArray ServerCore::OnSerializeRpc(const Share::RPCModel& model) {
    return OnSerializeRPC ? OnSerializeRPC(model) : OnSerializeRpcInternal(model);
}
// index and count mark one record's body inside a buffer that may hold more records. DataHandle
// skips just that record when the result has error set, but calls this outside its per-record try,
// so an exception from a replacement decoder gives up the rest of the frame.
Share::FuncData ServerCore::OnDeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) {
    return OnDeserializeRPC ? OnDeserializeRPC(buffer, index, count)
                            : OnDeserializeRpcInternal(buffer, index, count);
}
System::ByteArray ServerCore::OnSerializeOpt(const Share::OperationList& list) {
    return OnSerializeOPT ? OnSerializeOPT(list) : OnSerializeOptInternal(list);
}
Share::OperationList ServerCore::OnDeserializeOpt(const System::ByteArray& buffer, int32_t index,
                                                  int32_t count) {
    return OnDeserializeOPT ? OnDeserializeOPT(buffer, index, count)
                            : OnDeserializeOptInternal(buffer, index, count);
}

System::ByteArray ServerCore::OnSerializeRpcInternal(const Share::RPCModel& model) {
    return Share::DefaultCodecs::SerializeRpc(model);
}
Share::FuncData ServerCore::OnDeserializeRpcInternal(const System::ByteArray& buffer, int32_t index,
                                                     int32_t count) {
    return Share::DefaultCodecs::DeserializeRpc(buffer, index, count);
}
System::ByteArray ServerCore::OnSerializeOptInternal(const Share::OperationList& list) {
    return Share::DefaultCodecs::SerializeOpt(list);
}
Share::OperationList ServerCore::OnDeserializeOptInternal(const System::ByteArray& buffer, int32_t index,
                                                          int32_t count) {
    return Share::DefaultCodecs::DeserializeOpt(buffer, index, count);
}

}  // namespace Net::Server
