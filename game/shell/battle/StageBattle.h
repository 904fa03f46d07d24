#pragma once

#include <cstdint>

namespace platform {
class Engine;
}

namespace SrcFramework {

// A seeded four-against-four battle on the game's battle scene with its own data assets and skill
// graphs: roles 1000 to 1003 (owned at level 10, every skill at level 1) against monsters 2001 to 2003
// and the poison boss 3003 at level 5, bond bonuses, the slide-in and the opening sequence, as a
// main-line level runs them. The battle records' tables (BattleRecords) must hold the game's
// configuration rows; the player record is replaced. Used by the determinism test and the benchmark.
// Main thread only.
class StageBattle {
public:
    struct Result {
        bool ended = false;
        bool victory = false;
        // Game seconds from the set-up to "GameEnd".
        double seconds = 0;
        int64_t totalDamage = 0;
    };

    // Loads the scene "Game" (registering it first when needed) and fills both sides; the random is seeded.
    static void SetUp(platform::Engine& engine, uint32_t seed);
    // Frames of `dt` until "GameEnd" or `maxSeconds` of game time.
    static Result RunToEnd(platform::Engine& engine, float dt, double maxSeconds);
};

}  // namespace SrcFramework
