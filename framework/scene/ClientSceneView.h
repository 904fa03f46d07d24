#pragma once

#include <memory>

#include "framework/client/core/ClientBase.h"
#include "framework/scene/ISceneClient.h"

namespace Net::Component {

// The scene objects' view of a ClientBase. It does not own the client, and sees the client's end: it
// keeps an empty listener on the client's operation-sync event, which goes with the client, and once
// that has gone the view is detached (not connected, user id 0, sends and registers nothing, and
// touches the client no more). So a scene destroyed after its client unsubscribes from nothing.
class ClientSceneView final : public ISceneClient {
public:
    explicit ClientSceneView(Client::ClientBase& client);
    ~ClientSceneView() override;
    ClientSceneView(const ClientSceneView&) = delete;
    ClientSceneView& operator=(const ClientSceneView&) = delete;

    // A view of the current client (ClientBase::Instance()), shared while anyone holds it and made
    // again when the current client changes; null when there is none. Main thread.
    static std::shared_ptr<ISceneClient> OfCurrent();

    // The client, or null once it has gone.
    Client::ClientBase* Client() const { return Alive() ? &client_ : nullptr; }
    bool Alive() const { return !alive_.expired(); }

    int32_t UID() const override { return Alive() ? client_.UID.load() : 0; }
    bool Connected() const override { return Alive() && client_.Connected.load(); }
    void AddOperation(const Share::Operation& opt) override {
        if (Alive()) client_.AddOperation(opt);
    }
    Subscription SubscribeOperationSync(OperationHandler handler) override {
        return Alive() ? client_.OnOperationSync.Add(std::move(handler)) : 0;
    }
    void UnsubscribeOperationSync(Subscription subscription) override {
        if (Alive()) client_.OnOperationSync.Remove(subscription);
    }
    void AddRpcHandle(const platform::Boxed& target,
                      const Helper::RpcHelper::SyncVarCollect& collect) override {
        if (Alive()) client_.AddRpcHandle(target, false, collect);
    }
    void RemoveRpc(const platform::Boxed& target) override {
        if (Alive()) client_.RemoveRpc(target);
    }
    Share::FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) override;
    void DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars) override {
        if (Alive()) client_.DispatchRpc(func, std::move(pars));
    }
    void DispatchRpc(uint16_t hash, std::vector<platform::Boxed> pars) override {
        if (Alive()) client_.DispatchRpc(hash, std::move(pars));
    }

private:
    Client::ClientBase& client_;
    // Expires when the client destroys its event, and with it the listener that holds the token.
    std::weak_ptr<void> alive_;
    ISceneClient::Subscription watch_ = 0;
};

}  // namespace Net::Component
