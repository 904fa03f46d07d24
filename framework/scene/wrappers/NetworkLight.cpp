/*
 * Builds the member table shared by all light wrappers, which holds properties only.
 */
#include "framework/scene/wrappers/NetworkLight.h"

namespace BuildComponent {

const MemberTable& NetworkLight::Members() {
    // Built once, on the first call, from members with static lifetime. The ids have gaps, so an
    // entry's place in the list does not give its id: shadowCustomResolution is the 12th entry
    // with id 13, and shadows is the 22nd with id 25. Take the id from the member itself. The last
    // id is 30, which fits the cache length of 32 with slot 31 left over.
    static const MemberTable table({&type,
                                    &shape,
                                    &spotAngle,
                                    &innerSpotAngle,
                                    &color,
                                    &colorTemperature,
                                    &useColorTemperature,
                                    &intensity,
                                    &bounceIntensity,
                                    &useBoundingSphereOverride,
                                    &boundingSphereOverride,
                                    &shadowCustomResolution,
                                    &shadowBias,
                                    &shadowNormalBias,
                                    &shadowNearPlane,
                                    &useShadowMatrixOverride,
                                    &range,
                                    &flare,
                                    &cullingMask,
                                    &renderingLayerMask,
                                    &lightShadowCasterMode,
                                    &shadows,
                                    &shadowStrength,
                                    &shadowResolution,
                                    &cookieSize,
                                    &cookie,
                                    &renderMode},
                                   kCacheLength);
    return table;
}

}  // namespace BuildComponent
