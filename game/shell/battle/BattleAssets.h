#pragma once

#include "platform/engine/DataAssets.h"

namespace SrcFramework {

// The battle's data-asset kinds and the resource folders that hold them.
struct BattleAssets {
    static constexpr const char* kRoleFolder = "_实体数据SO/Role";
    static constexpr const char* kMonsterFolder = "_实体数据SO/Monster/enemy";
    static constexpr const char* kBossFolder = "_实体数据SO/Monster/boos";
    static constexpr const char* kPoolList = "场景数据/PoolList";
    static constexpr const char* kBackgrounds = "场景数据/Backgrounds";

    // Registers every battle kind (entity data, skill graphs, the scene's pool and sprite lists) with `assets`; repeating it is harmless.
    static void Register(platform::DataAssets& assets);
};

}  // namespace SrcFramework
