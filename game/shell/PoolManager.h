#pragma once

#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SpawnedObjectPool.h"

namespace game {

// The pools of spawned objects. Here the message pool of the icon toasts; the battle's effect pools
// join it with the battle stage. Main thread only.
class PoolManager : public SrcFramework::SrcMonoSingleton<PoolManager> {
public:
    static constexpr std::string_view kFullTypeName = "PoolManager";

    // Scene data: the pool of icon toast items (PopMsgItem) that PopMsg shows.
    platform::Handle<platform::SpawnedObjectPool> msgPools;
};

}  // namespace game
