#pragma once

#include <memory>

#include "framework/client/core/ClientBase.h"
#include "framework/scene/ISceneClient.h"

namespace Net::Component {

// The scene objects' view of a ClientBase. It does not own the client; the client must outlive it.
class ClientSceneView final : public ISceneClient {
public:
    explicit ClientSceneView(Client::ClientBase& client) : client_(client) {}

    // A view of the current client (ClientBase::Instance()), made again when the current client
    // changes; null when there is none. Main thread.
    static std::shared_ptr<ISceneClient> OfCurrent();

    Client::ClientBase& Client() const { return client_; }

    int32_t UID() const override { return client_.UID.load(); }
    bool Connected() const override { return client_.Connected.load(); }
    void AddOperation(const Share::Operation& opt) override { client_.AddOperation(opt); }
    Subscription SubscribeOperationSync(OperationHandler handler) override {
        return client_.OnOperationSync.Add(std::move(handler));
    }
    void UnsubscribeOperationSync(Subscription subscription) override {
        client_.OnOperationSync.Remove(subscription);
    }
    void AddRpcHandle(const platform::Boxed& target,
                      const Helper::RpcHelper::SyncVarCollect& collect) override {
        client_.AddRpcHandle(target, false, collect);
    }
    void RemoveRpc(const platform::Boxed& target) override { client_.RemoveRpc(target); }
    Share::FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) override {
        return client_.DeserializeRpc(buffer, index, count);
    }
    void DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars) override {
        client_.DispatchRpc(func, std::move(pars));
    }
    void DispatchRpc(uint16_t hash, std::vector<platform::Boxed> pars) override {
        client_.DispatchRpc(hash, std::move(pars));
    }

private:
    Client::ClientBase& client_;
};

}  // namespace Net::Component
