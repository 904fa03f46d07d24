#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SpriteRenderer.h"

namespace SrcFramework {

// A scrolling background layer: while enabled, each frame moves its sprite renderer's texture offset
// along x by `MoveSpeed` times the frame's game time. Main thread only.
class BackGroundMove : public platform::Component {
public:
    bool isEnable = false;
    // Texture units per second.
    float MoveSpeed = 0.05f;

protected:
    void OnFrame() override {
        if (!isEnable) return;
        auto* renderer = GetSceneObject().GetComponent<platform::SpriteRenderer>();
        if (renderer == nullptr) return;
        platform::Material& material = renderer->GetMaterial();
        material.mainTextureOffset.x += MoveSpeed * GetEngine().Time().DeltaTime();
    }
};

}  // namespace SrcFramework
