#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/FloatingNumberDisplay.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"

namespace SrcFramework {

class GameEntity;

// The battle state of the game manager: both sides' slots, the floating-text displays, the damage
// total, the pause flag, the opening sequence and the bond bonuses. A slot holds a handle, so a fighter
// destroyed while a slot still names it (a scene change destroys them all) reads as an empty slot.
// Main thread only.
class GameManager : public SrcMonoSingleton<GameManager> {
public:
    static constexpr std::string_view kFullTypeName = "GameManager";
    // Scene data: four slots a side.
    static constexpr size_t kSlots = 4;
    // The wait after each opening skill, in seconds of game time.
    static constexpr float kOpeningStep = 1;

    std::vector<platform::Handle<GameEntity>> enemy = std::vector<platform::Handle<GameEntity>>(kSlots);
    std::vector<platform::Handle<GameEntity>> player = std::vector<platform::Handle<GameEntity>>(kSlots);
    platform::Handle<platform::FloatingNumberDisplay> DNM_Text, TRE_Text, BF_Text;
    int64_t TotalDamage = 0;
    bool isQuickResolveState = false;
    // While true no meter moves; scene data starts it true, the opening sequence clears it.
    bool GamePause = true;
    // Scene data: the game manager of the first scene opens the login window when it starts.
    bool openLoginOnStart = false;

    // The opening sequence: each player slot's opening skill in slot order, a second apart (empty
    // slots cost nothing), then one frame and the meters run. The level starts it as a routine bound to
    // this manager and keeps the task to stop it.
    platform::Task<> ReleaseSkill();
    // Multiplies the player fighters' panel stats by the bond bonuses: 2 % per role in the player slots
    // that carries the bond; HP and its bar are refilled to the new total MaxHP.
    void AddFetter();
    // The number of roles in the player slots carrying `bond`.
    int32_t FetterLevel(int32_t bond) const;

protected:
    void OnStart() override;
};

}  // namespace SrcFramework
