/*
 * Hands out the engine-wide holder of the tables and the player record, turning a pointer that is
 * still unset into an invalid-operation error, so callers receive references and need no null
 * test.
 */
#include "game/shell/battle/BattleRecords.h"

#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

BattleRecords& BattleRecords::Current() {
    return platform::Engine::Current().Service<BattleRecords>();
}

const cfg::Tables& BattleRecords::Tables() const {
    if (tables == nullptr)
        throw platform::InvalidOperationException("The configuration tables are not loaded.");
    return *tables;
}

Ashgrove::UserinfoData& BattleRecords::Player() const {
    if (!player) throw platform::InvalidOperationException("No player record is loaded.");
    return *player;
}

}  // namespace SrcFramework
