#pragma once

#include <cstdint>
#include <memory>

#include "game/shell/levels/BaseLevel.h"

namespace game {

// A daily dungeon (index 0 coins, 1 materials) at a difficulty: four random monsters of the first four
// monster assets at the player's level, reward request 316, one entry spent on success.
class EverydayLevel final : public BaseLevel {
public:
    // Made and initialised; Start begins the battle (a daily-dungeon cell, after it checked the entries).
    static std::shared_ptr<EverydayLevel> Create(int32_t index, int32_t difficult);

    EverydayLevel(int32_t index, int32_t difficult) : index(index), difficult(difficult) {}

    void GenerateEnemys() override;

    int32_t index = 0;
    int32_t difficult = 0;

    static constexpr int32_t kMonsterKinds = 4;
    static constexpr int32_t kCoinsPerDifficulty = 10000;

protected:
    int32_t BackgroundIndex() override { return 0; }
    platform::Task<> EndBattle() override;
};

}  // namespace game
