#pragma once

#include <memory>

#include "game/data/config/rows/Boos.h"
#include "game/shell/levels/BaseLevel.h"

namespace game {

// A boss fight of the boss table: three soldiers and the boss (red HP bar) at the boss's level, reward
// request 290; the entry material is spent and boss progress synchronised on success.
class BoosLevel final : public BaseLevel {
public:
    // Made and initialised; Start begins the battle (the boss window's challenge button, after it
    // checked that the player holds the entry material).
    static std::shared_ptr<BoosLevel> Create(std::shared_ptr<const cfg::Boos> boosConfig);

    explicit BoosLevel(std::shared_ptr<const cfg::Boos> config) : boosConfig(std::move(config)) {}

    void GenerateEnemys() override;

    std::shared_ptr<const cfg::Boos> boosConfig;

    // Boss row ids start here; the player's boss progress counts from 1.
    static constexpr int32_t kProgressBase = 2999;
    static constexpr int32_t kSoldiers = 3;

protected:
    int32_t BackgroundIndex() override { return boosConfig->BGIndex(); }
    platform::Task<> EndBattle() override;
};

}  // namespace game
