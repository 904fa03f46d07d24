/*
 * Keeps one process-wide pointer to the lookups, which stay owned by whoever registered them;
 * Require depends on Set having run first.
 */
#include "game/shell/ui/GameLookups.h"

#include "platform/runtime/Exceptions.h"

namespace game {

namespace {
IGameLookups* registered = nullptr;
}

void IGameLookups::Set(IGameLookups* lookups) {
    registered = lookups;
}

IGameLookups& IGameLookups::Require() {
    if (registered == nullptr)
        throw platform::InvalidOperationException("The game-state lookups are not set.");
    return *registered;
}

}  // namespace game
