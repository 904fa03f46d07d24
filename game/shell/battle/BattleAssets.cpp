/*
 * Gathers the registrations of the three battle loaders behind one call: entity data, then skill
 * graphs, then stage assets.
 */
#include "game/shell/battle/BattleAssets.h"

#include "game/shell/battle/EntityDataLoader.h"
#include "game/shell/battle/SkillGraphLoader.h"
#include "game/shell/battle/StageAssetLoader.h"

namespace SrcFramework {

void BattleAssets::Register(platform::DataAssets& assets) {
    EntityDataLoader::Register(assets);
    SkillGraphLoader::Register(assets);
    StageAssetLoader::Register(assets);
}

}  // namespace SrcFramework
