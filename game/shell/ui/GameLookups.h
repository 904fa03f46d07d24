#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/Assets.h"

namespace cfg {
class Tables;
}

namespace game {

// What the shell's cells and the player-record hooks read of the game-state holder: the configuration
// tables and the prop icons. The state holder registers itself (Set) at start-up and clears it when it
// goes; main thread only.
class IGameLookups {
public:
    virtual ~IGameLookups() = default;

    virtual const cfg::Tables& Tables() const = 0;
    // The prop icon whose sprite name is `spriteName`; null when no prop icon has that name.
    virtual std::shared_ptr<const platform::Sprite> PropIcon(std::string_view spriteName) const = 0;

    static void Set(IGameLookups* lookups);
    // The registered lookups; the invalid-operation error while none is registered.
    static IGameLookups& Require();
};

}  // namespace game
