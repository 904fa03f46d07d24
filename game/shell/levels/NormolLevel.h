#pragma once

#include <memory>

#include "game/data/config/rows/Level.h"
#include "game/shell/levels/BaseLevel.h"

namespace game {

// A main-line stage of the level table: the stage's monsters by formation position at its monster
// level, reward request 289, first-clear progress after the result window opened.
class NormolLevel final : public BaseLevel {
public:
    // Made and initialised; Start begins the battle (the level map's start button).
    static std::shared_ptr<NormolLevel> Create(std::shared_ptr<const cfg::Level> levelConfig);

    explicit NormolLevel(std::shared_ptr<const cfg::Level> config) : levelConfig(std::move(config)) {}

    void GenerateEnemys() override;

    std::shared_ptr<const cfg::Level> levelConfig;

    // The main-line task of a cleared stage is its id plus this.
    static constexpr int32_t kTaskOffset = 10001;

protected:
    int32_t BackgroundIndex() override { return levelConfig->BGIndex(); }
    void BeforeReward() override;
    platform::Task<> EndBattle() override;
};

}  // namespace game
