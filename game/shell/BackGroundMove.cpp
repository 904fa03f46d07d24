/*
 * Scrolls a sprite's texture through its material's offset; if OnStart finds no renderer, it warns
 * once and OnFrame stays idle.
 */
#include "game/shell/BackGroundMove.h"

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"

namespace game {

void BackGroundMove::OnStart() {
    if (auto* renderer = GetSceneObject().GetComponent<platform::SpriteRenderer>()) {
        material = &renderer->GetMaterial();
    } else {
        platform::Console::LogWarning("BackGroundMove: no sprite renderer on " + GetSceneObject().Name());
    }
}

void BackGroundMove::OnFrame() {
    if (!isEnable || material == nullptr) return;
    // With MoveSpeed 0.5, a frame of 0.02 s adds 0.01 to the offset.
    material->mainTextureOffset.x += MoveSpeed * GetEngine().Time().DeltaTime();
}

}  // namespace game
