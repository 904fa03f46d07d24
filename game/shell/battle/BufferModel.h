#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Handle.h"

namespace SrcFramework {

class GameEntity;

// One timed effect on one battle entity, as the buff manager keeps it. Made by the skill graphs' buff
// nodes and by boss skill 3003; shared between the manager's list and the bearer's icon view.
struct BufferModel {
    // The buff kind (10000 to 10015, 30030 the boss poison).
    int32_t Buff_Id = 0;
    // Seconds of life.
    int32_t TotalTime = 0;
    // Seconds between ticks; -1: no ticks.
    int32_t Interval = -1;
    // The tick, and the end action (undoes a stat change); either may be empty.
    std::function<void()> action;
    std::function<void()> completeAction;
    // The bearer.
    platform::Handle<GameEntity> entity;
    std::shared_ptr<const platform::Sprite> icon;
    // Manager clock at the last tick (or at application), and at application or the last refresh.
    float LastTime = 0;
    float ComeTime = 0;
    // The skill that applied it (-1 for the boss poison) and that skill's level for the player.
    int32_t skillID = 0;
    int32_t skillLevel = 0;
};

}  // namespace SrcFramework
