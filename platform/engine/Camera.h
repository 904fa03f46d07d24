#pragma once

#include <cstdint>

#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform {

class Engine;

// Stand-in for a camera: holds the projection, clearing and culling settings that were set (nothing is
// rendered) and converts screen points to world points from them. Main thread only.
class Camera : public Component {
public:
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float fieldOfView = 60;
    bool orthographic = false;
    // Half the height of the view in world units, in orthographic mode.
    float orthographicSize = 5;
    float depth = 0;
    int32_t cullingMask = -1;
    int32_t eventMask = -1;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    int32_t clearFlags = 1;
    // Viewport in normalised screen coordinates.
    Rect rect{0, 0, 1, 1};
    bool allowHDR = true;
    bool allowMSAA = true;
    bool allowDynamicResolution = false;
    bool useOcclusionCulling = true;

    // Width over height of the screen area the camera draws into.
    float Aspect() const;
    // A screen point (pixels, z = distance from the camera) to world space.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // The first active, enabled camera whose object is tagged "MainCamera", or null.
    static Camera* Main(Engine& engine);

    CallRecorder calls;
};

}  // namespace platform
