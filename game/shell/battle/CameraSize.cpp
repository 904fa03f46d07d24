#include "game/shell/battle/CameraSize.h"

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

namespace SrcFramework {

void CameraSize::OnFrame() {
    platform::Camera* camera = platform::Camera::Main(GetEngine());
    const platform::Application& app = GetEngine().App();
    if (camera == nullptr || app.ScreenHeight() <= 0) return;
    const float aspect = static_cast<float>(app.ScreenWidth()) / static_cast<float>(app.ScreenHeight());
    camera->orthographicSize =
        design_AspectRatio > aspect ? design_CameraSize / (aspect / design_AspectRatio) : design_CameraSize;
}

}  // namespace SrcFramework
