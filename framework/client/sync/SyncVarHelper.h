#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/collections/MyDictionary.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/sync/SyncVarInfo.h"
#include "framework/serialization/ByteArray.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Helper {

// Collects synchronised members, checks variables for changes and applies received values. The
// payload is a run of entries (id by the 16-bit writer, then the value) with no count or terminator.
// The map forms take no lock (the caller guards its map, as a scene object does for its own); the
// handler forms hold the handler's RpcSyncRoot, which is how the client's event thread (check),
// receive thread (apply) and main thread (registration) share SyncVarDic.
class SyncVarHelper {
public:
    using SyncVarMap = System::MyDictionary<uint16_t, std::shared_ptr<Share::SyncVarInfo>>;
    using Collect = std::function<void(const std::shared_ptr<Share::SyncVarInfo>&)>;

    // Hold-off after a value arrives, during which the variable is not checked for changes.
    static constexpr uint32_t ReceiveHoldOffMs = 500;

    SyncVarHelper() = delete;

    // Decides whether a field or property is a synchronised variable and passes its template to
    // `onSyncVarCollect`: a member of a SyncVarInfo type gets a new variable object (id 0); a member
    // marked SyncVar gets its class's template from SyncVarGetSetHelper (raises when there is none, or
    // when the hook does not take two parameters).
    static void InitSyncVar(const platform::MemberInfo* member, const platform::Boxed& target,
                            const Collect& onSyncVarCollect);
    // The payload of every changed variable, or null when none changed. A variable takes part when
    // (isLocal or authorize), not disposed, its target alive, and the tick count has reached its tick.
    static System::ByteArray CheckSyncVar(bool isLocal, SyncVarMap& syncVarInfos);
    static System::ByteArray CheckSyncVar(Share::IRpcHandler& handle, bool isLocal);
    // Applies a received payload; stops at the first unknown id (or a variable whose target has gone),
    // ignoring the rest. Errors of the value decoding (a cut payload) pass to the caller.
    static void SyncVarHandler(SyncVarMap& syncVarDic, const System::ByteArray& buffer);
    static void SyncVarHandler(Share::IRpcHandler& handle, const System::ByteArray& buffer);
    // Marks every variable of `target` disposed; removes nothing.
    static void RemoveSyncVar(SyncVarMap& syncVarList, const platform::Boxed& target);
    static void RemoveSyncVar(Share::IRpcHandler& handle, const platform::Boxed& target);
};

}  // namespace Net::Helper
