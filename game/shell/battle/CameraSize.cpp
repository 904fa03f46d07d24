#include "game/shell/battle/CameraSize.h"

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

namespace SrcFramework {

void CameraSize::OnFrame() {
    // The fitter sits on the main camera in the battle scene: its own camera spares a search of the
    // whole scene every frame.
    platform::Camera* camera = GetSceneObject().GetComponent<platform::Camera>();
    if (camera == nullptr || !camera->IsActiveAndEnabled() || GetSceneObject().Tag() != "MainCamera") {
        camera = platform::Camera::Main(GetEngine());
    }
    const platform::Application& app = GetEngine().App();
    if (camera == nullptr || app.ScreenHeight() <= 0) return;
    const float aspect = static_cast<float>(app.ScreenWidth()) / static_cast<float>(app.ScreenHeight());
    camera->orthographicSize =
        design_AspectRatio > aspect ? design_CameraSize / (aspect / design_AspectRatio) : design_CameraSize;
}

}  // namespace SrcFramework
