#include "game/shell/battle/BattleRecords.h"

#include "game/shell/Global.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

BattleRecords& BattleRecords::Current() {
    return platform::Engine::Current().Service<BattleRecords>();
}

const cfg::Tables& BattleRecords::Tables() const {
    return tables != nullptr ? *tables : game::Global::tables();
}

Ashgrove::UserinfoData& BattleRecords::Player() const {
    const std::shared_ptr<Ashgrove::UserinfoData>& signedIn = player ? player : game::Global::player();
    if (!signedIn) throw platform::InvalidOperationException("No player record is loaded.");
    return *signedIn;
}

}  // namespace SrcFramework
