#pragma once

#include <cstdint>

#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform {

// Stand-in for a light: holds the settings that were set (nothing is lit). Main thread only.
class Light : public Component {
public:
    // Kinds: spot 0, directional 1, point 2, rectangle area 3, disc area 4.
    int32_t type = 2;
    int32_t spotShape = 0;
    float spotAngle = 30;
    float innerSpotAngle = 21.8f;
    Color color = Color::White();
    float colorTemperature = 6570;
    bool useColorTemperature = false;
    float intensity = 1;
    float bounceIntensity = 1;
    bool useBoundingSphereOverride = false;
    Vector4 boundingSphereOverride{};
    int32_t shadowCustomResolution = -1;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;
    float shadowNearPlane = 0.2f;
    bool useShadowMatrixOverride = false;
    float range = 10;
    int32_t cullingMask = -1;
    int32_t renderingLayerMask = 1;
    int32_t lightShadowCasterMode = 0;
    // Shadows: none 0, hard 1, soft 2.
    int32_t shadows = 0;
    float shadowStrength = 1;
    int32_t renderMode = 0;

    CallRecorder calls;
};

}  // namespace platform
