#pragma once

#include <memory>

namespace cfg {
class Tables;
}
namespace Ashgrove {
class UserinfoData;
}
namespace platform {
class Engine;
}

namespace SrcFramework {

// What the battle reads of the game state: the configuration tables and the signed-in player's record
// graph. The game-state holder sets both (tables at start-up, the player at login); tests set their own.
// A per-engine service; main thread only.
class BattleRecords {
public:
    explicit BattleRecords(platform::Engine&) {}

    // The service of the running engine; raises the invalid-operation error when no engine runs.
    static BattleRecords& Current();

    const cfg::Tables* tables = nullptr;
    std::shared_ptr<Ashgrove::UserinfoData> player;

    // The tables, or the invalid-operation error while none are set.
    const cfg::Tables& Tables() const;
    // The player, or the invalid-operation error while nobody is signed in.
    Ashgrove::UserinfoData& Player() const;
};

}  // namespace SrcFramework
