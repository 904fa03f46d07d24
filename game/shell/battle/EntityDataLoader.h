#pragma once

#include <memory>

#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/DataAssets.h"

namespace SrcFramework {

// Reads the entity data assets (roles, monsters, bosses) from their JSON files; the format is written
// down beside the files (assets/_实体数据SO/README.md). Main thread only.
class EntityDataLoader {
public:
    static constexpr const char* kRoleKind = "RoleEntityData";
    static constexpr const char* kMonsterKind = "MonsterEntityData";

    // Registers both kinds with `assets`.
    static void Register(platform::DataAssets& assets);

    // One asset of each kind; the invalid-data error naming the file and the field for a file refused.
    static std::shared_ptr<RoleEntityData> LoadRole(const platform::DataAssetSource& source);
    static std::shared_ptr<MonsterEntityData> LoadMonster(const platform::DataAssetSource& source);
};

}  // namespace SrcFramework
