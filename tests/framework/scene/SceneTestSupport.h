#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/client/core/CallbackList.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/RPCFun.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/client/sync/SyncTypes.h"
#include "framework/client/sync/SyncVarGetSetHelper.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkBehaviour.h"
#include "framework/scene/NetworkObject.h"
#include "framework/scene/NetworkSceneManager.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Component::Testing {

// One peer's client: its own RPC registry, the operations it sent, and the operation-sync event the
// test relay raises. Calls dispatched to it run their methods at once.
class FakeSceneClient : public ISceneClient, public Share::RpcHandlerTables {
public:
    explicit FakeSceneClient(int32_t uid, bool connected = true) : uid(uid), connected(connected) {}

    int32_t UID() const override { return uid; }
    bool Connected() const override { return connected; }
    void AddOperation(const Share::Operation& opt) override { sent.push_back(opt); }
    Subscription SubscribeOperationSync(OperationHandler handler) override {
        return onOperationSync.Add(std::move(handler));
    }
    void UnsubscribeOperationSync(Subscription subscription) override {
        onOperationSync.Remove(subscription);
    }
    // As the client registers a box: a non-owning key with a lifeline that follows the owner.
    void AddRpcHandle(const platform::Boxed& target,
                      const Helper::RpcHelper::SyncVarCollect& collect) override {
        Share::RpcTarget rpcTarget;
        rpcTarget.object = platform::Boxed::FromStorage(
            target.Type(), std::shared_ptr<void>(std::shared_ptr<void>(), target.Data()));
        rpcTarget.lifeline = Share::Lifeline(std::weak_ptr<void>(target.Storage()));
        Helper::RpcHelper::AddRpc(*this, rpcTarget, false, collect);
    }
    void RemoveRpc(const platform::Boxed& target) override {
        Helper::SyncVarHelper::RemoveSyncVar(*this, target);
        Helper::RpcHelper::RemoveRpc(*this, target);
    }
    Share::FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) override {
        return Serialize::NetConvert::Deserialize(buffer, index, count, false);
    }
    void DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars) override {
        Dispatch(Share::RPCModel(0, func, std::move(pars), true, true));
    }
    void DispatchRpc(uint16_t hash, std::vector<platform::Boxed> pars) override {
        Dispatch(Share::RPCModel(0, std::string(), std::move(pars), true, true, hash));
    }

    // Takes what was sent so far.
    std::vector<Share::Operation> TakeSent() { return std::exchange(sent, {}); }
    // The operations sent with command `cmd`.
    std::vector<Share::Operation> SentOf(uint8_t cmd) const {
        std::vector<Share::Operation> result;
        for (const auto& opt : sent) {
            if (opt.cmd == cmd) result.push_back(opt);
        }
        return result;
    }
    void Receive(std::vector<Share::Operation> operations) {
        onOperationSync.Invoke(Share::OperationList(0, std::move(operations)));
    }

    int32_t uid;
    bool connected;
    std::vector<Share::Operation> sent;
    std::vector<int32_t> unserved;
    Client::CallbackList<const Share::OperationList&> onOperationSync;

private:
    void Dispatch(const Share::RPCModel& model) {
        Helper::RpcHelper::Invoke(
            *this, nullptr, model,
            [](const Helper::RpcHelper::DispatchMap& methods, Server::NetPlayer*, const Share::RPCModel& m) {
                for (const auto& entry : methods) {
                    if (entry.Value) entry.Value->Invoke(m.pars);
                }
            },
            [this](int32_t code, Server::NetPlayer*, const Share::RPCModel&) { unserved.push_back(code); });
    }
};

// A networked component that records what reaches it.
class Probe : public NetworkBehaviour {
public:
    std::vector<int32_t> initIdentities;
    std::vector<Share::Operation> created;
    std::vector<Share::Operation> handled;
    int32_t autoChecks = 0;

    void OnNetworkObjectInit(int32_t identity) override { initIdentities.push_back(identity); }
    void OnNetworkObjectCreate(const Share::Operation& opt) override { created.push_back(opt); }
    void OnNetworkOperationHandler(const Share::Operation& opt) override { handled.push_back(opt); }
    void OnPropertyAutoCheck() override { ++autoChecks; }
};

// A networked component with three synchronised variables (ids from its block, in this order) and a
// by-name RPC method.
class Health : public NetworkBehaviour {
public:
    int32_t hp = 0;
    int32_t mp = 0;
    std::string title;
    std::vector<int32_t> heals;
    void Heal(int32_t amount) { heals.push_back(amount); }
};

inline void RegisterSceneTestTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Share::RegisterShareTypes();
        Share::RegisterSyncTypes();
        Serialize::NetConvertBinary::Init();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("SceneTests");
        platform::TypeBuilder<Health>::Class(module, "SceneTests.Health")
            .Field(PLATFORM_MEMBER(Health, hp))
            .Attribute(Share::SyncVar())
            .Field(PLATFORM_MEMBER(Health, mp))
            .Attribute(Share::SyncVar())
            .Field(PLATFORM_MEMBER(Health, title))
            .Attribute(Share::SyncVar())
            .Method(PLATFORM_MEMBER(Health, Heal))
            .Attribute(Share::rpc())
            .Done();
        Helper::SyncVarGetSetHelper::Register("hp", &Health::hp);
        Helper::SyncVarGetSetHelper::Register("mp", &Health::mp);
        Helper::SyncVarGetSetHelper::Register("title", &Health::title);
    });
}

// One peer in the test process: a scene object holding its manager, working with its fake client;
// the objects it owns or copies live below that scene object.
struct Peer {
    Peer(platform::Engine& engine, const std::string& name, int32_t uid, bool connected = true)
        : client(std::make_shared<FakeSceneClient>(uid, connected)),
          root(engine.CreateObject(name)),
          manager(root.AddComponent<NetworkSceneManager>()) {
        manager.SetClientProvider([c = client] { return c; });
    }
    template <class Manager>
    Peer(platform::Engine& engine, const std::string& name, int32_t uid, Manager* /*tag*/)
        : client(std::make_shared<FakeSceneClient>(uid, true)),
          root(engine.CreateObject(name)),
          manager(root.AddComponent<Manager>()) {
        manager.SetClientProvider([c = client] { return c; });
    }

    // A local networked object below the peer, with the given components added after its identity.
    platform::SceneObject& AddLocal(const std::string& name) {
        platform::SceneObject& object = root.GetEngine().CreateObject(name, &root);
        object.AddComponent<NetworkObject>();
        return object;
    }
    NetworkObject* Mapped(int32_t identity) const {
        platform::Handle<NetworkObject> handle;
        return manager.identitys.TryGetValue(identity, handle) ? handle.Get() : nullptr;
    }

    std::shared_ptr<FakeSceneClient> client;
    platform::SceneObject& root;
    NetworkSceneManager& manager;
};

// The server's scene relay: every operation a peer sent goes to every peer, the sender included.
inline void Relay(Peer& from, std::initializer_list<Peer*> to) {
    std::vector<Share::Operation> operations = from.client->TakeSent();
    for (Peer* peer : to) peer->client->Receive(operations);
}

}  // namespace Net::Component::Testing
