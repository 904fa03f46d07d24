#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/SrcMonoSingleton.h"
#include "game/shell/battle/PoolType.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SpawnedObjectPool.h"

namespace game {

// One effect pool of the scene: its effect kind and the resource path of its template.
struct ObjectDefine {
    SrcFramework::PoolType poolType = SrcFramework::PoolType::普攻1;
    std::string prefab;
};

// The pools of spawned objects: the battle's effect pools, one per effect kind, and the message pool
// of the icon toasts. Main thread only.
class PoolManager : public SrcFramework::SrcMonoSingleton<PoolManager> {
public:
    static constexpr std::string_view kFullTypeName = "PoolManager";

    // Scene data: the effect pools to make (one per kind; the pool list asset refuses a repeated kind).
    std::vector<ObjectDefine> pool_list;
    std::map<SrcFramework::PoolType, platform::Handle<platform::SpawnedObjectPool>> Pools;
    // Scene data: the pool of icon toast items (PopMsgItem) that PopMsg shows.
    platform::Handle<platform::SpawnedObjectPool> msgPools;

    // Makes a child pool, named after its template, for every entry of `pool_list` (the scene builder
    // calls it once the list is set). A repeated kind keeps its first pool and is logged.
    void BuildPools();
    // One effect of `poolType` at (pos x, pos y, 0), back in its pool after `AutoKillTime` seconds
    // (-1: kept). Null, with a console error, for a kind without a pool.
    platform::SceneObject* Spawn(SrcFramework::PoolType poolType, const platform::Vector3& pos,
                                 float AutoKillTime);
};

}  // namespace game
