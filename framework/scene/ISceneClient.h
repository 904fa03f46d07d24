#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/client/rpc/RpcHelper.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/Operation.h"
#include "platform/runtime/Boxed.h"

namespace Net::Component {

// What the networked scene objects use of a client: its user id and connected flag, the operation
// channel out (AddOperation) and in (the operation-sync event), registration of a component's RPC
// methods and synchronised variables, and delivery of calls carried in operations. ClientBase serves
// it through ClientSceneView; tests run two peers in one process on fakes of it. Main thread, except
// AddOperation (any thread).
class ISceneClient {
public:
    using OperationHandler = std::function<void(const Share::OperationList&)>;
    using Subscription = uint64_t;

    virtual ~ISceneClient() = default;

    virtual int32_t UID() const = 0;
    virtual bool Connected() const = 0;
    virtual void AddOperation(const Share::Operation& opt) = 0;

    // The operation-sync event: `handler` sees every received batch on the main thread.
    virtual Subscription SubscribeOperationSync(OperationHandler handler) = 0;
    virtual void UnsubscribeOperationSync(Subscription subscription) = 0;

    // Registers `target` (a box that owns its component, so the registry follows the component's
    // life) with the client's RPC registry; synchronised variables without an id are handed to
    // `collect`. A target already registered is left alone. RemoveRpc undoes it (any box of it).
    virtual void AddRpcHandle(const platform::Boxed& target,
                              const Helper::RpcHelper::SyncVarCollect& collect) = 0;
    virtual void RemoveRpc(const platform::Boxed& target) = 0;

    // The client's call decoder, and delivery of a call as a received call is delivered.
    virtual Share::FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) = 0;
    virtual void DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars) = 0;
    virtual void DispatchRpc(uint16_t hash, std::vector<platform::Boxed> pars) = 0;
};

}  // namespace Net::Component
