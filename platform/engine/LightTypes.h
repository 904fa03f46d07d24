#pragma once

#include <cstdint>

// The light stand-in's enumerations, with the numbers the wire uses.

namespace platform {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2, Rectangle = 3, Disc = 4 };

// The shape of a spot light.
enum class LightShape : int32_t { Cone = 0, Pyramid = 1, Box = 2 };

// Which shadow casters a light's shadows take in.
enum class LightShadowCasterMode : int32_t { Default = 0, NonLightmappedOnly = 1, Everything = 2 };

enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

enum class LightShadowResolution : int32_t {
    FromQualitySettings = -1,
    Low = 0,
    Medium = 1,
    High = 2,
    VeryHigh = 3
};

enum class LightRenderMode : int32_t { Auto = 0, ForcePixel = 1, ForceVertex = 2 };

}  // namespace platform
