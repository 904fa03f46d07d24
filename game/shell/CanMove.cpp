/*
 * Turns a press and the drag steps after it into sideways movement, with PointerWorldX converting
 * the screen position for both.
 */
#include "game/shell/CanMove.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace game {

bool CanMove::PointerWorldX(const platform::PointerEvent& event, float& x) {
    platform::Camera* camera = platform::Camera::Main(GetEngine());
    if (camera == nullptr) return false;
    x = camera->ScreenToWorldPoint({event.position.x, event.position.y, 0}).x;
    return true;
}

void CanMove::OnPointerPressed(const platform::PointerEvent& event) {
    float pointerX = 0;
    if (!PointerWorldX(event, pointerX)) return;
    // An object at x 3 pressed at world x 2.5 gives an offset of 0.5; keeping that gap stops the
    // object from jumping to the pointer when the drag begins.
    offset = GetSceneObject().GetTransform().Position().x - pointerX;
}

void CanMove::OnDragged(const platform::PointerEvent& event) {
    float pointerX = 0;
    if (!PointerWorldX(event, pointerX)) return;
    platform::Transform& transform = GetSceneObject().GetTransform();
    platform::Vector3 position = transform.Position();
    if (position.x < minX) {
        transform.SetPosition({minX, position.y, 0});
    } else if (position.x > maxX) {
        transform.SetPosition({maxX, position.y, 0});
    }
    position = transform.Position();
    // With an offset of 0.5, a pointer at world x 4 puts the object at 4.5.
    transform.SetPosition({pointerX + offset, position.y, 0});
}

}  // namespace game
