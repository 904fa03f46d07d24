#pragma once

#include <cstdint>

namespace platform {

// Where a scene object is hidden or left out (a bit set; 0 for none).
enum class HideFlags : int32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
};

}  // namespace platform
