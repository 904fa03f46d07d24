#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"

namespace SrcFramework {

class EntityData;
class GameEntity;

// Makes fighters from the two entity templates at the formation positions, and clears the sides.
// Main thread only.
class EntitySpawnManager : public SrcMonoSingleton<EntitySpawnManager> {
public:
    static constexpr std::string_view kFullTypeName = "EntitySpawnManager";
    // The entity templates' resource paths; the game-state holder files them under their object names.
    static constexpr const char* kRoleTemplate = "Prefabs/Entity/角色/RolePrefab";
    static constexpr const char* kMonsterTemplate = "Prefabs/Entity/怪物/Monster";

    // A fighter of `entityData` under the side's origin at its formation position `posId`, initialised at
    // `level`; not put into a slot. Null, with a console error, for a position the formation lacks.
    GameEntity* GenerateEntity(const std::shared_ptr<EntityData>& entityData, int32_t posId, bool isPlayer,
                               int32_t level);
    // 0 the enemy side, 1 the player side, 2 both: every fighter in a slot is destroyed, every slot emptied.
    void ClearEntity(int32_t tar);

    // Registers the two entity templates with the engine's resources (done by the battle scene).
    static void RegisterTemplates(platform::Engine& engine);
};

}  // namespace SrcFramework
