// Feeds one entity data asset file (a role, monster or boss) to its loader. A faulty file must end in the
// documented refusal (the invalid-data error naming the file and the field); anything else that escapes,
// a crash or a sanitizer report is a finding. A loaded asset's panel stats are computed once.

#include "fuzz/BattleAssetHarness.h"
#include "game/shell/battle/EntityDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Resources& resources = Fuzz::BattleResources(&SrcFramework::EntityDataLoader::Register);
    Fuzz::LoadBattleAsset<SrcFramework::MonsterEntityData>(
        resources, "_实体数据SO/Monster/enemy/2001", data, size,
        [](SrcFramework::MonsterEntityData& monster) { static_cast<void>(monster.GetBattleScore(10)); });
    return 0;
}
