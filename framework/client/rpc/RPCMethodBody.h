#pragma once

#include <memory>

#include <fmt/format.h>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/collections/QueueSafe.h"
#include "framework/client/rpc/RPCMethod.h"
#include "framework/client/rpc/RPCModelTask.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// The handlers and waiting requests of one key (call number or method name) of the RPC registry.
// TaskQueue is lock-free (any thread enqueues, the receive thread dequeues); RpcDict has no lock of
// its own: the registry's registration lock guards it.
class RPCMethodBody {
public:
    RPCMethodBody() = default;
    RPCMethodBody(const RPCMethodBody&) = delete;
    RPCMethodBody& operator=(const RPCMethodBody&) = delete;

    // Requests waiting for an answer under this key, oldest first.
    System::QueueSafe<std::shared_ptr<RPCModelTask>> TaskQueue;
    // Target object -> that target's method for this key.
    System::MyDictionary<platform::Boxed, std::shared_ptr<IRPCMethod>> RpcDict;

    int32_t Count() const { return RpcDict.Count(); }
    // A target already present raises "已经有{0}键存在!, 添加失败!" and changes nothing.
    void Add(const platform::Boxed& key, std::shared_ptr<IRPCMethod> value) {
        RpcDict.Add(key, std::move(value));
    }
    bool Remove(const platform::Boxed& target) { return RpcDict.Remove(target); }
};

}  // namespace Net::Share
