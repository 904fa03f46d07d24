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
// graph, those of the game-state holder (Global) unless set here (tests and tools set their own). A
// per-engine service; main thread only.
class BattleRecords {
public:
    explicit BattleRecords(platform::Engine&) {}

    // The service of the running engine; raises the invalid-operation error when no engine runs.
    static BattleRecords& Current();

    // When set, these stand for the holder's.
    const cfg::Tables* tables = nullptr;
    std::shared_ptr<Ashgrove::UserinfoData> player;

    // The tables, or the invalid-operation error while none are loaded.
    const cfg::Tables& Tables() const;
    // The player, or the invalid-operation error while nobody is signed in.
    Ashgrove::UserinfoData& Player() const;
};

}  // namespace SrcFramework
