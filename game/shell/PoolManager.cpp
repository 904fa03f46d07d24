/*
 * Turns the scene's list of templates into pools and lends effects out of them. BuildPools fills
 * the map from kind to pool and Spawn only reads it, so a kind can be spawned only after the build
 * has run.
 */
#include "game/shell/PoolManager.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"

namespace game {

void PoolManager::BuildPools() {
    platform::Engine& engine = GetEngine();
    for (const ObjectDefine& define : pool_list) {
        if (Pools.count(define.poolType) != 0) {
            platform::Console::LogError(fmt::format("The effect kind {0} has a pool already.",
                                                    static_cast<int32_t>(define.poolType)));
            continue;
        }
        // A prefab "Effects/Hit" names its holder "Hit"; a path without a slash is used whole.
        const size_t slash = define.prefab.rfind('/');
        platform::SceneObject& holder = engine.CreateObject(
            slash == std::string::npos ? define.prefab : define.prefab.substr(slash + 1), &GetSceneObject());
        auto& pool = holder.AddComponent<platform::SpawnedObjectPool>();
        pool.SetTemplatePath(define.prefab);
        Pools[define.poolType] = pool;
    }
}

platform::SceneObject* PoolManager::Spawn(SrcFramework::PoolType poolType, const platform::Vector3& pos,
                                          float AutoKillTime) {
    auto found = Pools.find(poolType);
    // A kind can be in the map while its handle is empty, so both are tested before the
    // dereference.
    if (found == Pools.end() || !found->second) {
        platform::Console::LogError(
            fmt::format("No effect pool of kind {0}.", static_cast<int32_t>(poolType)));
        return nullptr;
    }
    platform::SpawnedObjectPool& pool = *found->second;
    platform::SceneObject& effect = pool.Spawn({pos.x, pos.y, 0});
    // Only exactly -1 skips the timed despawn.
    if (AutoKillTime != -1) pool.Despawn(effect, AutoKillTime);
    return &effect;
}

}  // namespace game
