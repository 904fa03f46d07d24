// Fuzz target of the scene operation dispatcher: any bytes received as an operation batch decode to
// operations or a clean error, and dispatching them (template copies, component slots, variable
// payloads, transform poses, modes and child numbers, destroys, player exits, calls) and the frames
// after them never crash and never create what is not a template.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "framework/scene/NetworkSceneManager.h"
#include "framework/scene/NetworkTransformMulti.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "platform/engine/TestEngine.h"
#include "tests/framework/scene/SceneTestSupport.h"

namespace {

using namespace Net;
using Net::Component::NetworkSceneManager;

struct World {
    World() {
        Component::Testing::RegisterSceneTestTypes();
        for (int32_t i = 0; i < 2; ++i) {
            platform::SceneObject& shape = engine->CreateObject("Shape");
            shape.SetActive(false);
            shape.AddComponent<Component::NetworkObject>().registerObjectIndex = i;
            shape.AddComponent<Component::Testing::Health>();
            // Slot 1: a transform synchroniser; template 1's has two children.
            if (i == 0) {
                shape.AddComponent<Component::NetworkTransform>();
            } else {
                auto& multi = shape.AddComponent<Component::NetworkTransformMulti>();
                for (const char* name : {"Arm", "Leg"}) {
                    Component::ChildTransform child;
                    child.transform = engine->CreateObject(name, &shape);
                    child.mode =
                        multi.childs.empty() ? Component::SyncMode::Control : Component::SyncMode::Authorize;
                    child.syncScale = true;
                    multi.childs.push_back(child);
                }
            }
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
    auto client = std::make_shared<Component::Testing::FakeSceneClient>(10000);
    platform::SceneObject& root = world.engine->CreateObject("Peer");
    auto& manager = root.AddComponent<NetworkSceneManager>();
    manager.SetClientProvider([client] { return client; });
    manager.registerObjects = world.templates;
    world.engine->RunFrame(0.02f);
    try {
        client->onOperationSync.Invoke(*list);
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
    // Following, snapping and checking copies run on whatever poses arrived; they move their own
    // children, never a template's.
    for (int i = 0; i < 3; ++i) world.engine->RunFrame(0.02f);
    for (const auto& shape : world.templates) {
        for (const platform::SceneObject* child : shape->GetSceneObject().Children()) {
            if (!(child->GetTransform().LocalPosition() == platform::Vector3{})) std::abort();
        }
    }
    world.engine->Destroy(root);
    world.engine->RunFrame(0.02f);
    return 0;
}
