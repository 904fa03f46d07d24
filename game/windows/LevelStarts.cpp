#include "game/windows/LevelStarts.h"

#include <fmt/format.h>

#include "platform/engine/Console.h"

namespace game {

void LevelStarts::Boss(std::shared_ptr<const cfg::Boos> row) {
    platform::Console::Log(fmt::format("boss level {0}", row ? row->ID() : 0));
}

void LevelStarts::Tower(int32_t tier) {
    platform::Console::Log(fmt::format("tower level {0}", tier));
}

}  // namespace game
