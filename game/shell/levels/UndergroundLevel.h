#pragma once

#include <cstdint>
#include <memory>

#include "game/shell/battle/NumericalBase.h"
#include "game/shell/levels/BaseLevel.h"

namespace game {

// A floor of the underground tower: four enemies with the tier's stats (each 88 to 100 % of them),
// a 180 s clock of game time, reward request 291; a ticket is spent and the tier raised on success.
class UndergroundLevel final : public BaseLevel {
public:
    // Made and initialised with the tier's stats; Start begins the battle (a tower floor, after its
    // window checked that the player holds a ticket).
    static std::shared_ptr<UndergroundLevel> Create(int32_t tierNumber);

    explicit UndergroundLevel(int32_t tierNumber);

    void GenerateEnemys() override;
    // The tier's enemy stats, before the per-enemy factor.
    static SrcFramework::NumericalBase TierStats(int32_t tierNumber);

    int32_t startTime = 0;
    int32_t tierNumber = 0;
    SrcFramework::NumericalBase m_Numeric;

    static constexpr int32_t kTicket = 1060;
    static constexpr int32_t kTimeLimit = 180;
    static constexpr int32_t kBackgrounds = 4;
    static constexpr int32_t kMinFactor = 88;
    static constexpr int32_t kMaxFactor = 100;
    static constexpr const char* kTimeOutText = "战斗失败, 超出战斗时间!";

protected:
    int32_t BackgroundIndex() override;
    void AfterStart() override;
    platform::Task<> EndBattle() override;

private:
    platform::Task<> StartTimer(std::shared_ptr<BaseLevel> self);
};

}  // namespace game
