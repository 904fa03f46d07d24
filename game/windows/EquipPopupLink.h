#pragma once

#include <memory>
#include <string_view>

#include "game/data/records/Records.h"
#include "platform/engine/Assets.h"

namespace game {

// How the rank list reaches the equipment: the equipment icons and the equipment popup.
struct EquipPopupLink {
    // The sprite of Global.EquipIcons named `spriteName`; null when none.
    static std::shared_ptr<const platform::Sprite> Icon(std::string_view spriteName);
    // Opens the equipment popup for `piece` in its view-only mode (no wear, lock, resolve or compare).
    static void OpenViewOnly(const std::shared_ptr<Ashgrove::EquipData>& piece);
};

}  // namespace game
