#pragma once

#include <cstdint>

namespace SrcFramework {

class LocalBattleStage;

// A seeded four-against-four battle on the local stage: four owned roles with crit and kill passives,
// points, stars and worn items against three monsters and the poison boss, with a stand-in for the
// skill graphs (skills hit a random enemy; passive skills raise the caster's attack for a while and set
// a random enemy burning). The battle record's tables (BattleRecords) must hold the game's
// configuration rows; the player record is replaced. Used by the determinism test and the benchmark.
// Main thread only.
class Skirmish {
public:
    // Fills `stage` (empty slots) and the player record; the first frame starts the fighters.
    static void SetUp(LocalBattleStage& stage, uint32_t seed);
    // Frames of `dt` until "GameEnd" or `maxSeconds` of game time; the game time the battle took.
    static double RunToEnd(LocalBattleStage& stage, float dt, double maxSeconds);
};

}  // namespace SrcFramework
