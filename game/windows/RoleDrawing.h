#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"

namespace game {

// Drawing shared by the role cells, the role window and its star page. Main thread only.
class RoleDrawing {
public:
    RoleDrawing() = delete;

    // Every image gets the unlit star (sprite 0 of the global star icons), then the first `rank` the
    // lit one (sprite 1); a missing icon leaves the image without a sprite.
    static void DrawStars(const std::vector<platform::Handle<platform::ui::Image>>& images, int32_t rank);
};

}  // namespace game
