/*
 * Makes fighters from the registered templates and destroys those standing in GameManager's slots.
 * RegisterTemplates has to run before GenerateEntity, which instantiates by the same two paths. A
 * new fighter is handed back without a slot; the caller stores it in one, and until then
 * GameEntity ignores hits on it.
 */
#include "game/shell/battle/EntitySpawnManager.h"

#include <fmt/format.h>

#include "game/shell/battle/EntityPosManager.h"
#include "game/shell/battle/EntityTemplates.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "platform/engine/Console.h"

namespace SrcFramework {

void EntitySpawnManager::RegisterTemplates(platform::Engine& engine) {
    engine.Assets().RegisterTemplate(kRoleTemplate, &BuildRoleTemplate);
    engine.Assets().RegisterTemplate(kMonsterTemplate, &BuildMonsterTemplate);
}

GameEntity* EntitySpawnManager::GenerateEntity(const std::shared_ptr<EntityData>& entityData, int32_t posId,
                                               bool isPlayer, int32_t level) {
    EntityPosManager& positions = *EntityPosManager::I();
    const std::vector<platform::Vector3>& formation = isPlayer ? positions.player : positions.enemy;
    // Checked before anything is instantiated, so a bad position leaves no stray object behind.
    if (posId < 0 || static_cast<size_t>(posId) >= formation.size()) {
        platform::Console::LogError(fmt::format("The formation has no position {0}.", posId));
        return nullptr;
    }
    platform::SceneObject* origin = isPlayer ? positions.PlayerOri() : positions.MonsterOri();
    platform::Engine& engine = GetEngine();
    platform::SceneObject& object = engine.Instantiate(isPlayer ? kRoleTemplate : kMonsterTemplate, origin);
    object.GetTransform().SetLocalPosition(formation[static_cast<size_t>(posId)]);
    GameEntity* entity = object.GetComponent<GameEntity>();
    if (entity == nullptr) {
        platform::Console::LogError("The entity template carries no battle entity.");
        engine.Destroy(object);
        return nullptr;
    }
    // The data must be in place before Initialized, which takes stats and icon from it and
    // otherwise logs an error and stops halfway.
    entity->dataConfig = entityData;
    entity->Initialized(level);
    return entity;
}

void EntitySpawnManager::ClearEntity(int32_t tar) {
    GameManager& game = *GameManager::I();
    // Takes the list by reference so that the manager's own slots are emptied. A `tar` outside 0
    // to 2 clears neither side.
    auto clear = [this](std::vector<platform::Handle<GameEntity>>& side) {
        for (auto& slot : side) {
            if (GameEntity* fighter = slot.Get()) GetEngine().Destroy(fighter->GetSceneObject());
            slot = nullptr;
        }
    };
    if (tar == 0 || tar == 2) clear(game.enemy);
    if (tar == 1 || tar == 2) clear(game.player);
}

}  // namespace SrcFramework
