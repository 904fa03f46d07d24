#include "framework/client/manager/ARPGcamera.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"

namespace Net::Component {

namespace {
constexpr int32_t kFirstMouseKey = 323;
constexpr int32_t kLastMouseKey = 329;
// The engine's pointer axes are read as movement per 0.02 s step.
constexpr float kAxisStep = 0.02f;
}  // namespace

float ARPGcamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

bool ARPGcamera::KeyHeld() const {
    if (key == 0) return true;
    if (key < kFirstMouseKey || key > kLastMouseKey) return false;
    return platform::Input::Of(GetEngine()).IsMouseButtonHeld(key - kFirstMouseKey);
}

void ARPGcamera::OnLateFrame() {
    const platform::Vector2 pointer = platform::Input::Of(GetEngine()).PointerPosition();
    const platform::Vector2 moved = hasPointer_ ? pointer - lastPointer_ : platform::Vector2{};
    lastPointer_ = pointer;
    hasPointer_ = true;
    platform::SceneObject* followed = target.Get();
    if (followed == nullptr) return;
    if (KeyHeld()) {
        x += moved.x * xSpeed * kAxisStep;
        y -= moved.y * ySpeed * kAxisStep;
    }
    // Zooming (scroll movement x frame time x zoomRate x |distance|) needs a scroll wheel, which the
    // headless input lacks; the clamp still applies.
    distance = std::clamp(distance, minDistance, maxDistance);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    rotation = platform::Quaternion::Euler(y, x, 0);
    platform::Transform& camera = GetSceneObject().GetTransform();
    camera.SetRotation(rotation);
    position = followed->GetTransform().Position() - rotation * platform::Vector3{0, 0, 1} * distance;
    position.y += targetHeight;
    camera.SetPosition(position);
}

}  // namespace Net::Component
