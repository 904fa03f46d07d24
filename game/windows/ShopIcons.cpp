/*
 * Looks up shop sprites by name, prop id or currency type, giving null for an unknown equipment
 * name, prop id or type.
 */
#include "game/windows/ShopIcons.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "platform/engine/Console.h"

namespace game {

std::shared_ptr<const platform::Sprite> ShopIcons::Equip(std::string_view spriteName) {
    // Null entries are skipped, and the first of several equal names wins.
    for (const auto& icon : Global::I()->EquipIcons)
        if (icon != nullptr && icon->name == spriteName) return icon;
    return nullptr;
}

std::shared_ptr<const platform::Sprite> ShopIcons::Prop(std::string_view spriteName) {
    return Global::I()->PropIcon(spriteName);
}

std::shared_ptr<const platform::Sprite> ShopIcons::PropOfRow(int32_t pid) {
    const auto row = Global::tables().TBProp.GetOrDefault(pid);
    if (row == nullptr) {
        platform::Console::LogError(fmt::format("道具{0}不在道具表中", pid));
        return nullptr;
    }
    return Prop(row->SpriteName());
}

std::shared_ptr<const platform::Sprite> ShopIcons::Currency(int32_t priceType) {
    const auto& icons = Global::I()->CurrencyIcons;
    // The sign is tested before the cast, as a negative value would become a huge index. With two
    // icons, types 0 and 1 are valid.
    return priceType >= 0 && static_cast<size_t>(priceType) < icons.size()
               ? icons[static_cast<size_t>(priceType)]
               : nullptr;
}

}  // namespace game
