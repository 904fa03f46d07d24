// Fuzz target of the scene operation dispatcher: any bytes received as an operation batch decode to
// operations or a clean error, and dispatching them (template copies, component slots, variable
// payloads, transform poses, modes and child numbers, destroys, player exits, calls) and the frames
// after them never crash and never create what is not a template. One manager serves every input, so
// the state one batch leaves (copies, released identities, refused copies) meets the next: every copy
// below it stays mapped (a copy that is not would be made again by each later batch), no transform is
// ever given a value that is not finite, and the peer's own object is never destroyed, moved or
// destroyed for everyone by what it receives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "framework/scene/Command.h"
#include "framework/scene/NetworkSceneManager.h"
#include "framework/scene/NetworkTransformMulti.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/Segment.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/TestEngine.h"
#include "tests/framework/scene/SceneTestSupport.h"

namespace {

using namespace Net;
using Net::Component::NetworkObject;
using Net::Component::NetworkSceneManager;

// Copies kept before the world clears them (one input may name up to a batch's worth of identities).
constexpr size_t kMostCopies = 512;

bool Finite(const platform::Transform& t) {
    const platform::Vector3 p = t.LocalPosition(), s = t.LocalScale();
    const platform::Quaternion r = t.LocalRotation();
    for (float v : {p.x, p.y, p.z, s.x, s.y, s.z, r.x, r.y, r.z, r.w}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Whether `object` and everything below it hold finite poses.
bool FiniteBelow(const platform::SceneObject& object) {
    if (!Finite(object.GetTransform())) return false;
    for (const platform::SceneObject* child : object.Children()) {
        if (!FiniteBelow(*child)) return false;
    }
    return true;
}

struct World {
    World() {
        Component::Testing::RegisterSceneTestTypes();
        for (int32_t i = 0; i < 2; ++i) {
            platform::SceneObject& shape = engine->CreateObject("Shape");
            shape.SetActive(false);
            shape.AddComponent<NetworkObject>().registerObjectIndex = i;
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
            templates.emplace_back(shape.GetComponent<NetworkObject>());
        }
        // Template 2 cannot be copied: two components claim one id.
        platform::SceneObject& broken = engine->CreateObject("Broken");
        broken.SetActive(false);
        broken.AddComponent<NetworkObject>().registerObjectIndex = 2;
        broken.AddComponent<Component::Testing::Probe>().netComponentID = 0;
        broken.AddComponent<Component::Testing::Probe>().netComponentID = 0;
        templates.emplace_back(broken.GetComponent<NetworkObject>());

        root = &engine->CreateObject("Peer");
        manager = &root->AddComponent<NetworkSceneManager>();
        manager->SetClientProvider([c = client] { return c; });
        manager->registerObjects = templates;
        engine->RunFrame(0.02f);
        // The peer's own object, a snapping owner that the inputs must leave where it is.
        platform::SceneObject& mine =
            engine->Objects().InstantiateTemplate(templates[1]->GetSceneObject(), root);
        mine.GetComponent<Component::NetworkTransformMulti>()->syncMode = Component::SyncMode::Control;
        mine.GetTransform().SetPosition({1, 2, 3});
        own = mine.GetComponent<NetworkObject>();
        engine->RunFrame(0.02f);
        client->TakeSent();
    }

    // Every object below the peer is its own object or a mapped copy of a registered template.
    void CheckCopies() {
        for (const platform::SceneObject* object : root->Children()) {
            const NetworkObject* copy = object->GetComponent<NetworkObject>();
            if (copy == nullptr) Fuzz::Finding("an object below the peer without an identity");
            if (copy == own.Get()) continue;
            platform::Handle<NetworkObject> mapped;
            if (copy->IsLocal() || !manager->identitys.TryGetValue(copy->Identity(), mapped) ||
                mapped.Get() != copy)
                Fuzz::Finding("a copy below the peer that its identity map does not name");
            if (copy->registerObjectIndex < 0 || copy->registerObjectIndex > 1)
                Fuzz::Finding("a copy of what is not a copyable template");
            if (!FiniteBelow(*object)) Fuzz::Finding("a pose that is not finite reached a copy's transform");
        }
    }
    void CheckOwn() {
        NetworkObject* mine = own.Get();
        if (mine == nullptr || mine->IsDispose)
            Fuzz::Finding("a received operation destroyed the peer's own object");
        if (!(mine->GetTransform().Position() == Net::Vector3(1, 2, 3)))
            Fuzz::Finding("a received operation moved the peer's own object");
        for (const auto& opt : client->sent) {
            if (opt.cmd == Component::Command::Destroy) Fuzz::Finding("a copy sent a Destroy for everyone");
        }
        // The templates never move, nor their children (copies move their own).
        for (const auto& shape : templates) {
            for (const platform::SceneObject* child : shape->GetSceneObject().Children()) {
                if (!(child->GetTransform().LocalPosition() == platform::Vector3{}))
                    Fuzz::Finding("a template's child moved");
            }
        }
    }
    // Clears the copies once many have gathered, and lets their identities be released.
    void Trim() {
        if (root->ChildCount() <= kMostCopies) return;
        for (platform::SceneObject* object : root->Children()) {
            if (object->GetComponent<NetworkObject>() != own.Get()) engine->Destroy(*object);
        }
        for (int i = 0; i < 60; ++i) engine->RunFrame(0.02f);
    }

    platform::TestEngine engine;
    std::shared_ptr<Component::Testing::FakeSceneClient> client =
        std::make_shared<Component::Testing::FakeSceneClient>(10000);
    std::vector<platform::Handle<NetworkObject>> templates;
    platform::SceneObject* root = nullptr;
    NetworkSceneManager* manager = nullptr;
    platform::Handle<NetworkObject> own;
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
    platform::ScopedConsoleCapture quiet;
    try {
        world.client->onOperationSync.Invoke(*list);
    } catch (const std::exception&) {
        // A handler's error ends the batch and reaches the client's tick, which logs it.
    }
    // Following, snapping and checking copies run on whatever poses arrived; they move their own
    // children, never a template's.
    for (int i = 0; i < 3; ++i) world.engine->RunFrame(0.02f);
    world.CheckCopies();
    world.CheckOwn();
    world.client->TakeSent();
    world.client->unserved.clear();
    world.Trim();
    return 0;
}
