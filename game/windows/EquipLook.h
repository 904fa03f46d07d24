#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/EngineMath.h"

namespace game {

// How the equipment views draw an item: its icon from one of the game-state holder's icon lists and the
// tint of its quality. Main thread only.
class EquipLook {
public:
    EquipLook() = delete;
    using Sprites = std::vector<std::shared_ptr<const platform::Sprite>>;

    // The sprite of `icons` named `name`; null when none is.
    static std::shared_ptr<const platform::Sprite> Named(const Sprites& icons, std::string_view name);
    // The equipment icon of template `equipId` (Global's equipment icons by the row's sprite name); null
    // for a template the equipment table lacks or a name without an icon.
    static std::shared_ptr<const platform::Sprite> EquipIcon(int32_t equipId);
    // The prop icon of prop `propId`; null as above.
    static std::shared_ptr<const platform::Sprite> PropIcon(int32_t propId);
    // The colour of quality `quality`; a quality without one (it comes from a record) is white, with a
    // warning line.
    static platform::Color QualityColor(int32_t quality);
};

}  // namespace game
