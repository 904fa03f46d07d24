/*
 * Shows a star rank by choosing one of two shared sprites for each image.
 */
#include "game/windows/RoleDrawing.h"

#include "game/shell/Global.h"

namespace game {

void RoleDrawing::DrawStars(const std::vector<platform::Handle<platform::ui::Image>>& images, int32_t rank) {
    const auto& stars = Global::I()->StarIcons;
    const auto star = [&](size_t index) { return index < stars.size() ? stars[index] : nullptr; };
    // With rank 3 and five images, indices 0 to 2 are lit; rank 0 lights none.
    for (size_t i = 0; i < images.size(); ++i) {
        if (platform::ui::Image* widget = images[i].Get())
            widget->sprite = star(static_cast<int64_t>(i) < rank ? 1 : 0);
    }
}

}  // namespace game
