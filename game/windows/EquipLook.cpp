/*
 * Resolves icons in two steps, from an id to its table row and from the row's sprite name to the
 * matching list held by Global, and maps a quality number to a tint that falls back to white.
 */
#include "game/windows/EquipLook.h"

#include <fmt/format.h>

#include "game/data/constants/Configs.h"
#include "game/shell/Global.h"
#include "platform/engine/Console.h"

namespace game {

std::shared_ptr<const platform::Sprite> EquipLook::Named(const Sprites& icons, std::string_view name) {
    // Linear search: null entries are skipped, and the first match wins when two sprites share a
    // name.
    for (const auto& icon : icons)
        if (icon && icon->name == name) return icon;
    return nullptr;
}

std::shared_ptr<const platform::Sprite> EquipLook::EquipIcon(int32_t equipId) {
    const auto row = Global::tables().TBEquip.GetOrDefault(equipId);
    return row ? Named(Global::I()->EquipIcons, row->SpriteName()) : nullptr;
}

std::shared_ptr<const platform::Sprite> EquipLook::PropIcon(int32_t propId) {
    const auto row = Global::tables().TBProp.GetOrDefault(propId);
    return row ? Named(Global::I()->PropIcons, row->SpriteName()) : nullptr;
}

platform::Color EquipLook::QualityColor(int32_t quality) {
    Net::Color color;
    if (Configs::Q_Color().TryGetValue(quality, color)) return color;
    platform::Console::LogWarning(fmt::format("品质{0}没有颜色", quality));
    return platform::Color::White();
}

}  // namespace game
