#pragma once

#include <mutex>
#include <string>

#include "framework/scene/wrappers/NetworkCamera.h"
#include "framework/scene/wrappers/NetworkImage.h"
#include "framework/scene/wrappers/NetworkLight.h"
#include "framework/scene/wrappers/NetworkSceneObject.h"
#include "platform/runtime/TypeBuilder.h"
#include "tests/framework/scene/wrappers/WrapperFixture.h"

namespace BuildComponent::Testing {

// A component that counts the messages it receives; only Cheer is registered for message sends.
class Cheerer : public platform::Component {
public:
    int32_t cheers = 0;
    int32_t secrets = 0;
    void Cheer() { ++cheers; }
    void Secret() { ++secrets; }
};

inline void RegisterCheerer() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("WrapperTests");
        platform::TypeBuilder<Cheerer>::Class(module, "WrapperTests.Cheerer")
            .Method(PLATFORM_MEMBER(Cheerer, Cheer))
            .Done();
    });
}

// The knight's template carries a camera, a UI image, the scene-object wrapper and a light, each with
// its wrapper (component ids 0 to 3), and a Cheerer on itself and on its child "Hand".
class RigFixture : public WrapperFixture {
protected:
    void BuildTemplate(platform::SceneObject& shape) override {
        RegisterCheerer();
        shape.AddComponent<platform::Camera>();
        shape.AddComponent<NetworkCamera>();
        shape.AddComponent<platform::ui::Image>();
        shape.AddComponent<NetworkImage>();
        shape.AddComponent<NetworkSceneObject>();
        shape.AddComponent<platform::Light>();
        shape.AddComponent<NetworkLight>();
        shape.AddComponent<Cheerer>();
        engine->CreateObject("Hand", &shape).AddComponent<Cheerer>();
    }

    // b's copy made by a change of the camera's depth.
    void MakeRigCopy() {
        Owner<NetworkCamera>().Set(NetworkCamera::depth, 1.0f);
        Relay(a, {&a, &b});
        ASSERT_NE(Copy<NetworkCamera>(), nullptr);
        a.client->TakeSent();
    }
    // The Cheerers of a's knight or b's copy: on the knight itself and on its hand.
    static Cheerer& Body(platform::SceneObject& object) { return *object.GetComponent<Cheerer>(); }
    static Cheerer& Hand(platform::SceneObject& object) { return *object.Child(0).GetComponent<Cheerer>(); }
    platform::SceneObject& CopyObject() { return b.Mapped(15000)->GetSceneObject(); }
};

}  // namespace BuildComponent::Testing
