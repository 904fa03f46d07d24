#include "game/windows/RoleDrawing.h"

#include "game/shell/Global.h"

namespace game {

void RoleDrawing::DrawStars(const std::vector<platform::Handle<platform::ui::Image>>& images, int32_t rank) {
    const auto& stars = Global::I()->StarIcons;
    const auto star = [&](size_t index) { return index < stars.size() ? stars[index] : nullptr; };
    for (size_t i = 0; i < images.size(); ++i) {
        if (platform::ui::Image* widget = images[i].Get())
            widget->sprite = star(static_cast<int64_t>(i) < rank ? 1 : 0);
    }
}

std::shared_ptr<const platform::Sprite> RoleDrawing::SpriteNamed(
    const std::vector<std::shared_ptr<const platform::Sprite>>& icons, std::string_view name) {
    for (const auto& icon : icons)
        if (icon && icon->name == name) return icon;
    return nullptr;
}

}  // namespace game
