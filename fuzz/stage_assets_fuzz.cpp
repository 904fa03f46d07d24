// Feeds one battle scene list file (the effect pool list or a sprite list) to its loader. A faulty file
// must end in the documented refusal (the invalid-data error naming the file and the entry); anything
// else that escapes, a crash or a sanitizer report is a finding. A loaded pool list holds each effect
// kind once.

#include <set>

#include "fuzz/BattleAssetHarness.h"
#include "game/shell/battle/StageAssetLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Resources& resources = Fuzz::BattleResources(&SrcFramework::StageAssetLoader::Register);
    Fuzz::LoadBattleAsset<SrcFramework::PoolList>(resources, "场景数据/PoolList", data, size,
                                                  [](SrcFramework::PoolList& list) {
                                                      std::set<SrcFramework::PoolType> kinds;
                                                      for (const auto& pool : list.pools) {
                                                          if (!kinds.insert(pool.poolType).second)
                                                              __builtin_trap();
                                                      }
                                                  });
    return 0;
}
