/*
 * A plain holder of light settings with preset defaults, where game code reads and writes the
 * fields directly and no setter checks or links them.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/CallRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/LightTypes.h"
#include "platform/engine/RenderAssets.h"

namespace platform {

// Stand-in for a light: holds the settings that were set (nothing is lit). Main thread only.
class Light : public Component {
public:
    LightType type = LightType::Point;
    LightShape shape = LightShape::Cone;
    float spotAngle = 30;
    float innerSpotAngle = 21.8f;
    Color color = Color::White();
    float colorTemperature = 6570;
    // Independent of the value above: changing colorTemperature does not switch this on. The two
    // override flags below relate to their settings in the same way.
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
    // Shared ownership: the light keeps an assigned flare alive, and null means none. The cookie
    // works alike.
    std::shared_ptr<LensFlare> flare;
    // As a bit mask, -1 has all 32 bits set.
    int32_t cullingMask = -1;
    int32_t renderingLayerMask = 1;
    LightShadowCasterMode lightShadowCasterMode = LightShadowCasterMode::Default;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    LightShadowResolution shadowResolution = LightShadowResolution::FromQualitySettings;
    float cookieSize = 10;
    std::shared_ptr<Texture> cookie;
    LightRenderMode renderMode = LightRenderMode::Auto;

    CallRecorder calls;
};

}  // namespace platform
