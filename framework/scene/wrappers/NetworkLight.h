#pragma once

#include <cstdint>
#include <memory>

#include "framework/scene/wrappers/ComponentWrapper.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "platform/engine/Light.h"

namespace BuildComponent {

// The wrapper of the light on its scene object: 27 synced properties (ids 1 to 30 without the vacant
// 12, 23 and 24) and no synced methods; the wire contract is the table below. The lens flare and the
// cookie ignore a null or destroyed asset. The six enumerations and the two asset references have no
// serializer binder by default.
class NetworkLight final : public ComponentWrapper<platform::Light> {
    using Light = platform::Light;

public:
    static constexpr int32_t kCacheLength = 32;
    static const MemberTable& Members();

    NetworkLight() : ComponentWrapper(Members()) {}
    NetworkLight(const NetworkLight&) = default;

    static constexpr auto type = Field<&Light::type>(1);
    static constexpr auto shape = Field<&Light::shape>(2);
    static constexpr auto spotAngle = Field<&Light::spotAngle>(3);
    static constexpr auto innerSpotAngle = Field<&Light::innerSpotAngle>(4);
    static constexpr auto color = Field<&Light::color>(5);
    static constexpr auto colorTemperature = Field<&Light::colorTemperature>(6);
    static constexpr auto useColorTemperature = Field<&Light::useColorTemperature>(7);
    static constexpr auto intensity = Field<&Light::intensity>(8);
    static constexpr auto bounceIntensity = Field<&Light::bounceIntensity>(9);
    static constexpr auto useBoundingSphereOverride = Field<&Light::useBoundingSphereOverride>(10);
    static constexpr auto boundingSphereOverride = Field<&Light::boundingSphereOverride>(11);
    static constexpr auto shadowCustomResolution = Field<&Light::shadowCustomResolution>(13);
    static constexpr auto shadowBias = Field<&Light::shadowBias>(14);
    static constexpr auto shadowNormalBias = Field<&Light::shadowNormalBias>(15);
    static constexpr auto shadowNearPlane = Field<&Light::shadowNearPlane>(16);
    static constexpr auto useShadowMatrixOverride = Field<&Light::useShadowMatrixOverride>(17);
    static constexpr auto range = Field<&Light::range>(18);
    static constexpr auto flare =
        Field<&Light::flare>(19, &platform::IsNullOrDestroyed<std::shared_ptr<platform::LensFlare>>);
    static constexpr auto cullingMask = Field<&Light::cullingMask>(20);
    static constexpr auto renderingLayerMask = Field<&Light::renderingLayerMask>(21);
    static constexpr auto lightShadowCasterMode = Field<&Light::lightShadowCasterMode>(22);
    static constexpr auto shadows = Field<&Light::shadows>(25);
    static constexpr auto shadowStrength = Field<&Light::shadowStrength>(26);
    static constexpr auto shadowResolution = Field<&Light::shadowResolution>(27);
    static constexpr auto cookieSize = Field<&Light::cookieSize>(28);
    static constexpr auto cookie =
        Field<&Light::cookie>(29, &platform::IsNullOrDestroyed<std::shared_ptr<platform::Texture>>);
    static constexpr auto renderMode = Field<&Light::renderMode>(30);
};

}  // namespace BuildComponent
