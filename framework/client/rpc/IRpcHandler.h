#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/collections/QueueSafe.h"
#include "framework/client/rpc/MemberData.h"
#include "framework/client/rpc/RPCData.h"
#include "framework/client/rpc/RPCMethodBody.h"
#include "framework/client/rpc/RpcTarget.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Share {

// A class's collected RPC methods and synchronised-variable templates, built once per handler.
using MemberDataVector = std::vector<std::shared_ptr<MemberData>>;

// One registered target: its class's member list and its lifeline.
struct RpcTargetEntry {
    MemberDataList list;
    Lifeline lifeline;
};

// The tables the RPC registry (Net::Helper::RpcHelper) works on; the client and every server-side
// connection implement it. The registry takes RpcSyncRoot around every read and write of the
// dictionaries, so registration on the main thread, dispatch on the receive thread and the variable
// jobs on the event thread may overlap; code that touches the dictionaries itself (request
// registration creating a body) takes the same lock. RpcWorkQueue is lock-free.
class IRpcHandler {
public:
    virtual ~IRpcHandler() = default;

    virtual System::MyDictionary<std::string, std::shared_ptr<RPCMethodBody>>& RpcDic() = 0;
    virtual System::MyDictionary<uint16_t, std::shared_ptr<RPCMethodBody>>& RpcHashDic() = 0;
    virtual System::MyDictionary<const platform::TypeInfo*, std::shared_ptr<const MemberDataVector>>&
    MemberInfos() = 0;
    virtual System::MyDictionary<platform::Boxed, RpcTargetEntry>& RpcTargetHash() = 0;
    virtual System::MyDictionary<uint16_t, std::shared_ptr<SyncVarInfo>>& SyncVarDic() = 0;
    virtual System::QueueSafe<std::shared_ptr<IRPCData>>& RpcWorkQueue() = 0;
    // Guards the five dictionaries (recursive: handlers and callbacks may register from inside).
    virtual std::recursive_mutex& RpcSyncRoot() = 0;
    // Removes a target (non-owning box) from the tables.
    virtual void RemoveRpc(const platform::Boxed& target) = 0;
};

// The six tables as members, for handlers to derive from; RemoveRpc removes through the registry.
class RpcHandlerTables : public IRpcHandler {
public:
    RpcHandlerTables() = default;
    RpcHandlerTables(const RpcHandlerTables&) = delete;
    RpcHandlerTables& operator=(const RpcHandlerTables&) = delete;

    System::MyDictionary<std::string, std::shared_ptr<RPCMethodBody>>& RpcDic() override { return rpcDic_; }
    System::MyDictionary<uint16_t, std::shared_ptr<RPCMethodBody>>& RpcHashDic() override { return rpcHashDic_; }
    System::MyDictionary<const platform::TypeInfo*, std::shared_ptr<const MemberDataVector>>& MemberInfos()
        override {
        return memberInfos_;
    }
    System::MyDictionary<platform::Boxed, RpcTargetEntry>& RpcTargetHash() override { return rpcTargetHash_; }
    System::MyDictionary<uint16_t, std::shared_ptr<SyncVarInfo>>& SyncVarDic() override { return syncVarDic_; }
    System::QueueSafe<std::shared_ptr<IRPCData>>& RpcWorkQueue() override { return rpcWorkQueue_; }
    std::recursive_mutex& RpcSyncRoot() override { return syncRoot_; }
    void RemoveRpc(const platform::Boxed& target) override;

private:
    System::MyDictionary<std::string, std::shared_ptr<RPCMethodBody>> rpcDic_;
    System::MyDictionary<uint16_t, std::shared_ptr<RPCMethodBody>> rpcHashDic_;
    System::MyDictionary<const platform::TypeInfo*, std::shared_ptr<const MemberDataVector>> memberInfos_;
    System::MyDictionary<platform::Boxed, RpcTargetEntry> rpcTargetHash_;
    System::MyDictionary<uint16_t, std::shared_ptr<SyncVarInfo>> syncVarDic_;
    System::QueueSafe<std::shared_ptr<IRPCData>> rpcWorkQueue_;
    std::recursive_mutex syncRoot_;
};

}  // namespace Net::Share
