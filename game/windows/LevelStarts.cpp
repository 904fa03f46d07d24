/*
 * Creates the level object for a boss row or tower tier and starts it at once; a null boss row
 * starts nothing.
 */
#include "game/windows/LevelStarts.h"

#include "game/shell/levels/BoosLevel.h"
#include "game/shell/levels/UndergroundLevel.h"

namespace game {

void LevelStarts::Boss(std::shared_ptr<const cfg::Boos> row) {
    if (row == nullptr) return;
    BoosLevel::Create(std::move(row))->Start();
}

void LevelStarts::Tower(int32_t tier) {
    UndergroundLevel::Create(tier)->Start();
}

}  // namespace game
