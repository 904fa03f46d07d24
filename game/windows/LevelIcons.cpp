/*
 * Looks up icon sprites in the lists of the `Global` singleton: currencies by position, equipment
 * by a linear scan on the sprite name, props through `Global`'s own lookup.
 */
#include "game/windows/LevelIcons.h"

#include "game/shell/Global.h"

namespace game {

std::shared_ptr<const platform::Sprite> LevelIcons::Currency(size_t position) {
    const auto& icons = Global::I()->CurrencyIcons;
    // A position past the end gives null instead of reading outside the list.
    return position < icons.size() ? icons[position] : nullptr;
}

std::shared_ptr<const platform::Sprite> LevelIcons::Equip(std::string_view spriteName) {
    for (const auto& icon : Global::I()->EquipIcons)
        if (icon && icon->name == spriteName) return icon;
    return nullptr;
}

std::shared_ptr<const platform::Sprite> LevelIcons::Prop(std::string_view spriteName) {
    return Global::I()->PropIcon(spriteName);
}

}  // namespace game
