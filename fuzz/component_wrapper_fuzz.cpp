// Fuzz target of the component wrappers' receive path: any member id and payload reaching one of the
// six wrappers of a networked object (animator 0, legacy animation 1, camera 2, UI image 3, scene object
// 4, light 5) is applied, or logged and dropped; nothing crashes and nothing outside the wrapper's
// member table is reached. Sprites, textures and clips travel by name and resolve only to the one
// registered asset of each kind.
//   control bytes: [0] component id, [1..2] member id (signed 16-bit), [3] bit 0: the receiver's own
//   user id; the rest is the operation's payload.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/scene/Command.h"
#include "framework/scene/NetworkSceneManager.h"
#include "framework/scene/wrappers/AssetReferences.h"
#include "framework/scene/wrappers/NetworkAnimation.h"
#include "framework/scene/wrappers/NetworkAnimator.h"
#include "framework/scene/wrappers/NetworkCamera.h"
#include "framework/scene/wrappers/NetworkImage.h"
#include "framework/scene/wrappers/NetworkLight.h"
#include "framework/scene/wrappers/NetworkSceneObject.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/TestEngine.h"
#include "tests/framework/scene/SceneTestSupport.h"

namespace {

using namespace Net;

struct World {
    World() {
        Component::Testing::RegisterSceneTestTypes();
        // Asset references travel by name here, and resolve to the one asset of each kind registered.
        using BuildComponent::AssetReferences;
        AssetReferences<std::shared_ptr<const platform::Sprite>>::Enable();
        AssetReferences<std::shared_ptr<const platform::Sprite>>::Register(
            std::make_shared<const platform::Sprite>(platform::Sprite{"Shield", "Icons/Shield"}));
        AssetReferences<std::shared_ptr<platform::Texture>>::Enable();
        AssetReferences<std::shared_ptr<platform::Texture>>::Register(
            std::make_shared<platform::Texture>("Window"));
        AssetReferences<std::shared_ptr<const platform::AnimationClip>>::Enable();
        AssetReferences<std::shared_ptr<const platform::AnimationClip>>::Register(
            std::make_shared<const platform::AnimationClip>(platform::AnimationClip{"Idle"}));
        root = &engine->CreateObject("Peer");
        auto& manager = root->AddComponent<Component::NetworkSceneManager>();
        manager.SetClientProvider([c = client] { return c; });
        engine->RunFrame(0.02f);
    }

    // A fresh knight (identity from the peer's range) for one input.
    platform::SceneObject& Knight() {
        platform::SceneObject& object = engine->CreateObject("Knight", root);
        object.AddComponent<Component::NetworkObject>();
        object.AddComponent<platform::Animator>();
        object.AddComponent<BuildComponent::NetworkAnimator>();
        auto& legacy = object.AddComponent<platform::LegacyAnimation>();
        legacy.clip = legacy.AddClip("Idle");
        object.AddComponent<BuildComponent::NetworkAnimation>();
        object.AddComponent<platform::Camera>();
        object.AddComponent<BuildComponent::NetworkCamera>();
        object.AddComponent<platform::ui::Image>();
        object.AddComponent<BuildComponent::NetworkImage>();
        object.AddComponent<BuildComponent::NetworkSceneObject>();
        object.AddComponent<platform::Light>();
        object.AddComponent<BuildComponent::NetworkLight>();
        engine->CreateObject("Hand", &object);
        engine->RunFrame(0.02f);
        return object;
    }

    platform::TestEngine engine;
    std::shared_ptr<Component::Testing::FakeSceneClient> client =
        std::make_shared<Component::Testing::FakeSceneClient>(10000);
    platform::SceneObject* root = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    Fuzz::Input input(data, size);
    Share::Operation opt(Component::Command::BuildComponent, 0);
    opt.index1 = input.Byte();
    opt.index2 = static_cast<int16_t>(input.U16());
    opt.uid = (input.Byte() & 1) != 0 ? 10000 : 10001;
    opt.buffer = input.RestBytes();
    platform::SceneObject& knight = world.Knight();
    opt.identity = knight.GetComponent<Component::NetworkObject>()->Identity();
    // The wrappers log and drop what they cannot apply: no error of any kind may come out.
    Fuzz::Run({}, [&] { world.client->Receive({opt}); });
    world.client->TakeSent();
    world.engine->Destroy(knight);
    world.engine->RunFrame(0.02f);
    return 0;
}
