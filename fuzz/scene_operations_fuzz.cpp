// Fuzz target of the scene operation dispatcher: any bytes received as an operation batch decode to
// operations or a clean error, and dispatching them (template copies, component slots, variable
// payloads, destroys, player exits, calls) never crashes and never creates what is not a template.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/client/CallbackList.h"
#include "framework/client/IRpcHandler.h"
#include "framework/client/ShareTypes.h"
#include "framework/client/SyncTypes.h"
#include "framework/client/SyncVarGetSetHelper.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkBehaviour.h"
#include "framework/scene/NetworkSceneManager.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/TypeBuilder.h"

namespace {

using namespace Net;
using Net::Component::NetworkSceneManager;

class Stats : public Component::NetworkBehaviour {
public:
    int32_t level = 0;
    std::string label;
};

class FuzzClient : public Component::ISceneClient, public Share::RpcHandlerTables {
public:
    int32_t UID() const override { return 10000; }
    bool Connected() const override { return true; }
    void AddOperation(const Share::Operation&) override {}
    Subscription SubscribeOperationSync(OperationHandler handler) override {
        return event.Add(std::move(handler));
    }
    void UnsubscribeOperationSync(Subscription subscription) override { event.Remove(subscription); }
    Helper::RpcRegistration AddRpcHandle(Component::NetworkBehaviour& target,
                                         const Helper::RpcHelper::SyncVarCollect& collect) override {
        return Helper::RpcHelper::Register(*this, target, collect);
    }
    Share::FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count) override {
        return Serialize::NetConvert::Deserialize(buffer, index, count, false);
    }
    void DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars) override {
        Helper::RpcHelper::Invoke(
            *this, nullptr, Share::RPCModel(0, func, std::move(pars), true, true),
            [](const auto&, auto*, const auto&) {}, [](int32_t, auto*, const auto&) {});
    }
    void DispatchRpc(uint16_t, std::vector<platform::Boxed>) override {}

    Client::CallbackList<const Share::OperationList&> event;
};

struct World {
    World() {
        Share::RegisterShareTypes();
        Share::RegisterSyncTypes();
        Serialize::NetConvertBinary::Init();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("SceneFuzz");
        platform::TypeBuilder<Stats>::Class(module, "SceneFuzz.Stats")
            .Field(PLATFORM_MEMBER(Stats, level))
            .Attribute(Share::SyncVar())
            .Field(PLATFORM_MEMBER(Stats, label))
            .Attribute(Share::SyncVar())
            .Done();
        Helper::SyncVarGetSetHelper::Register("level", &Stats::level);
        Helper::SyncVarGetSetHelper::Register("label", &Stats::label);
        for (int32_t i = 0; i < 2; ++i) {
            platform::SceneObject& shape = engine->CreateObject("Shape");
            shape.SetActive(false);
            shape.AddComponent<Component::NetworkObject>().registerObjectIndex = i;
            shape.AddComponent<Stats>();
            templates.emplace_back(shape.GetComponent<Component::NetworkObject>());
        }
    }

    platform::TestEngine engine;
    std::vector<platform::Handle<Component::NetworkObject>> templates;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::optional<Share::OperationList> list;
    try {
        System::Segment segment(System::NewByteArray(std::vector<uint8_t>(data, data + size)), false);
        list = Serialize::NetConvertFast2::DeserializeObject<Share::OperationList>(segment, false);
    } catch (const std::exception&) {
        return 0;  // the client's receive path logs and drops a batch it cannot read
    }
    auto client = std::make_shared<FuzzClient>();
    platform::SceneObject& root = world.engine->CreateObject("Peer");
    auto& manager = root.AddComponent<NetworkSceneManager>();
    manager.SetClientProvider([client] { return client; });
    manager.registerObjects = world.templates;
    world.engine->RunFrame(0.02f);
    try {
        client->event.Invoke(*list);
    } catch (const std::exception&) {
        // A handler's error ends the batch and reaches the client's tick, which logs it.
    }
    // Every copy is a copy of a registered template, below the peer.
    for (const auto& entry : manager.identitys) {
        Component::NetworkObject* object = entry.Value.Get();
        if (object == nullptr) continue;
        if (object->IsLocal() || object->GetSceneObject().Parent() != &root ||
            object->registerObjectIndex < 0 || object->registerObjectIndex > 1) {
            std::abort();
        }
    }
    world.engine->RunFrame(0.02f);
    world.engine->Destroy(root);
    world.engine->RunFrame(0.02f);
    return 0;
}
