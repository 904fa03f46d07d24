#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/client/core/NetworkState.h"
#include "framework/client/rpc/RPCMethodBody.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Share {

// Marker base of every adapter a client installs (ClientBase::AddAdapter).
class IAdapter {
public:
    virtual ~IAdapter() = default;
};

// Replaces a client's call and operation codecs. Called on the send job's thread (encoders) and the
// parsing thread (decoders).
class ISerializeAdapter : public virtual IAdapter {
public:
    virtual bool IsEncrypt() const = 0;
    virtual void SetIsEncrypt(bool value) = 0;
    virtual int32_t Password() const = 0;
    virtual void SetPassword(int32_t value) = 0;
    // The payload of a 'D' record; empty when encoding failed (the adapter logs why).
    virtual System::ByteArray OnSerializeRpc(const RPCModel& model) = 0;
    virtual FuncData OnDeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) = 0;
    virtual System::ByteArray OnSerializeOpt(const OperationList& list) = 0;
    virtual OperationList OnDeserializeOpt(const System::ByteArray& buffer, int32_t index, int32_t count) = 0;
};

// IRPCAdapter<Player> replaces a server's handler registration and call dispatch, Player being the
// server's connection class; IRPCAdapter<> is the client's form.
template <class Player = void>
class IRPCAdapter;

// Replaces a client's handler registration and call dispatch.
template <>
class IRPCAdapter<void> : public virtual IAdapter {
public:
    // Variables without an id go to `onSyncVarCollect` (may be empty), as in the client's own form.
    virtual void AddRpcHandle(
        const platform::Boxed& target, bool append,
        const std::function<void(const std::shared_ptr<SyncVarInfo>&)>& onSyncVarCollect) = 0;
    virtual void OnRpcExecute(const RPCModel& model) = 0;
    virtual void RemoveRpc(const platform::Boxed& target) = 0;
    virtual std::shared_ptr<RPCMethodBody> OnRpcTaskRegister(uint16_t methodHash,
                                                             const std::string& callbackFunc) = 0;
};

template <class Player>
class IRPCAdapter : public virtual IAdapter {
public:
    virtual void AddRpcHandle(
        const platform::Boxed& target, bool append,
        const std::function<void(const std::shared_ptr<SyncVarInfo>&)>& onSyncVarCollect) = 0;
    // Dispatches one call received from `client`.
    virtual void OnRpcExecute(const std::shared_ptr<Player>& client, const RPCModel& model) = 0;
    virtual void RemoveRpc(const platform::Boxed& target) = 0;
};

// Follows a client's connection events.
class INetworkEvtAdapter : public virtual INetworkHandle, public virtual IAdapter {};

}  // namespace Net::Share
