#include "platform/engine/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace platform {

float Camera::Aspect() const {
    const Application& app = const_cast<Camera*>(this)->GetEngine().App();
    const float width = static_cast<float>(app.ScreenWidth()) * rect.width;
    const float height = static_cast<float>(app.ScreenHeight()) * rect.height;
    return height == 0 ? 1.0f : width / height;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Application& app = const_cast<Camera*>(this)->GetEngine().App();
    const float width = static_cast<float>(app.ScreenWidth()) * rect.width;
    const float height = static_cast<float>(app.ScreenHeight()) * rect.height;
    // -1..1 across the viewport.
    const float nx =
        width == 0 ? 0 : (screen.x - rect.x * static_cast<float>(app.ScreenWidth())) / width * 2 - 1;
    const float ny =
        height == 0 ? 0 : (screen.y - rect.y * static_cast<float>(app.ScreenHeight())) / height * 2 - 1;
    float halfHeight = orthographicSize;
    if (!orthographic) halfHeight = std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f) * screen.z;
    const Vector3 local{nx * halfHeight * Aspect(), ny * halfHeight, screen.z};
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * local;
}

Camera* Camera::Main(Engine& engine) {
    for (Camera* camera : engine.FindComponents<Camera>()) {
        if (camera->IsActiveAndEnabled() && camera->GetSceneObject().Tag() == "MainCamera") return camera;
    }
    return nullptr;
}

}  // namespace platform
