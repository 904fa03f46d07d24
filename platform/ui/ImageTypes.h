#pragma once

#include <cstdint>

// The image widget's enumerations, with the numbers the wire uses.

namespace platform::ui {

// How an image lays out its sprite.
enum class ImageType : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

// How a filled image fills.
enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// The stages of a canvas update in which a graphic is rebuilt.
enum class CanvasUpdate : int32_t {
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4
};

}  // namespace platform::ui
