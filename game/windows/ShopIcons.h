#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/Assets.h"

namespace game {

// The icons of the shop's cells, from the game-state holder's icon lists: none when nothing matches.
struct ShopIcons {
    // The first equipment icon named `spriteName`.
    static std::shared_ptr<const platform::Sprite> Equip(std::string_view spriteName);
    // The first prop icon named `spriteName`.
    static std::shared_ptr<const platform::Sprite> Prop(std::string_view spriteName);
    // The icon of prop row `pid`; none (with a log line) for a prop without a row.
    static std::shared_ptr<const platform::Sprite> PropOfRow(int32_t pid);
    // The currency icon of a price type: 0 coins, 1 diamonds.
    static std::shared_ptr<const platform::Sprite> Currency(int32_t priceType);
};

}  // namespace game
