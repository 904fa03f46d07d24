#pragma once

#include <cstdint>
#include <memory>

#include "game/shell/battle/NumericalBase.h"
#include "platform/engine/Handle.h"

namespace SrcFramework {

class EntityData;
class GameEntity;

// Who lands a hit, as the hit reads it: the fighter while it exists, and its data asset, total stats
// and instance id, which stay readable after it is gone (a poison keeps hitting in the name of a boss
// that may have been destroyed since). Cheap to copy; main thread only.
struct HitSource {
    // A live fighter, read now.
    HitSource(GameEntity& fighter);  // NOLINT(google-explicit-constructor): every fighter is a source

    platform::Handle<GameEntity> entity;
    std::shared_ptr<EntityData> dataConfig;
    NumericalBase TotalData;
    int32_t instanceId = 0;
};

}  // namespace SrcFramework
