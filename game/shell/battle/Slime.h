#pragma once

#include "game/shell/battle/GameEntity.h"

namespace SrcFramework {

// A monster or boss on the battle field (the monster template carries it). Attacks hit the living player
// in the highest slot; boss ids 3000 to 3003 have fixed skills, any other id a queued hit on every
// living player.
class Slime : public GameEntity {
public:
    static constexpr int32_t kPoisonBuff = 30030;
    static constexpr const char* kSummonEffect = "Prefabs/ef_zhaohuan";

    void Attack() override;
    void ReleaseSkill(int32_t index) override;
    bool IsEnemySide() const override { return true; }

private:
    void Summon();
    void PoisonPlayers(const std::vector<platform::Handle<GameEntity>>& players);
};

}  // namespace SrcFramework
