#pragma once

#include <cstdint>
#include <memory>

#include "game/data/config/rows/Boos.h"

namespace game {

// Where the boss and tower windows start their battles: the boss level of a boss row, and the tower
// level of a tier. The level runs on by itself; nothing waits for it. Main thread only.
struct LevelStarts {
    static void Boss(std::shared_ptr<const cfg::Boos> row);
    static void Tower(int32_t tier);
};

}  // namespace game
