/*
 * Searches Global's equipment icons by sprite name, skipping null entries and taking the first
 * match; a null piece given to the view-only call is dropped before its id is read.
 */
#include "game/windows/EquipPopupLink.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "platform/engine/Console.h"

namespace game {

std::shared_ptr<const platform::Sprite> EquipPopupLink::Icon(std::string_view spriteName) {
    for (const auto& icon : Global::I()->EquipIcons)
        if (icon && icon->name == spriteName) return icon;
    return nullptr;
}

void EquipPopupLink::OpenViewOnly(const std::shared_ptr<Ashgrove::EquipData>& piece) {
    if (piece == nullptr) return;
    platform::Console::Log(fmt::format("equipment popup (view only) for {0}", piece->Id()));
}

}  // namespace game
