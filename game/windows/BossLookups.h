#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Assets.h"

namespace game {

// What the boss, sweep and tower windows share: their props and texts, and lookups in the game state.
struct BossLookups {
    // The sweep ticket and the tower's entry ticket.
    static constexpr int32_t kSweepTicket = 1055;
    static constexpr int32_t kTowerTicket = 1060;
    // A boss row's id minus this is the boss's ordinal, which LevelData.Boos_id counts.
    static constexpr int32_t kBossOrdinalBase = 2999;
    static constexpr const char* kNoMaterial = "入场材料不足!";

    // The icon of the boss data asset whose entity id is `bossId`; null when none.
    static std::shared_ptr<const platform::Sprite> BossIcon(int32_t bossId);
    // How many of prop `pid` the player holds (0 without a player).
    static int32_t HeldProps(int32_t pid);
    // The player holds at least `count` of prop `pid`.
    static bool Holds(int32_t pid, int32_t count);
    static void Toast(const std::string& text);
};

}  // namespace game
