#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/engine/Assets.h"

namespace game {

// The icons of the level map's and the result window's cards, from the game-state holder's lists;
// null for an icon the lists lack. Main thread only.
struct LevelIcons {
    // Positions of the currency icons.
    static constexpr size_t kCoin = 0;
    static constexpr size_t kDiamond = 1;
    static constexpr size_t kExpball = 2;

    static std::shared_ptr<const platform::Sprite> Currency(size_t position);
    static std::shared_ptr<const platform::Sprite> Equip(std::string_view spriteName);
    static std::shared_ptr<const platform::Sprite> Prop(std::string_view spriteName);
};

}  // namespace game
