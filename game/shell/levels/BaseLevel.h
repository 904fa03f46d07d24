#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"

namespace SrcFramework {
class GameEntity;
}

namespace game {

class UIWinArg;

// One battle from the moment a window starts it to the reward request and the result window. A level
// is made by its kind's Create (which runs Initialize) and started with Start; nobody else keeps it:
// the "GameEnd" handler it registers and its running routines hold it (shared), so it lives until it
// has ended and its routines are done, or until the next level replaces its handler. Main thread only.
class BaseLevel : public std::enable_shared_from_this<BaseLevel> {
public:
    // The two scenes a level moves between.
    static constexpr const char* kBattleScene = "Game";
    static constexpr const char* kLobbyScene = "Lobby";
    static constexpr const char* kDefeatText = "战斗失败, 请提高角色战斗力后在进行尝试!";

    BaseLevel() = default;
    BaseLevel(const BaseLevel&) = delete;
    BaseLevel& operator=(const BaseLevel&) = delete;
    virtual ~BaseLevel() = default;

    // Registers this level's handler as the only one of "GameEnd" (replacing an earlier level's) and
    // resets the battle's damage total.
    virtual void Initialize();
    // Clears the player side and makes a fighter of every formation role at the player's level of it,
    // then applies the bond bonuses.
    virtual void GeneratePlayers();
    virtual void GenerateEnemys() = 0;
    // Battle music, the scene "Game", the HUD, the background, both sides, the slide-in and then the
    // opening sequence. The caller does not wait for it; an error is logged and leaves the battle as far
    // as it got.
    void Start();
    // The first call counts: stops the battle and either runs the victory road or shows the defeat
    // dialog. Reached through "GameEnd".
    virtual void End(bool isSuccess);
    virtual void Reset() {}

    bool IsEnd() const { return isEnd; }
    // Loads the lobby, closes every window and opens the main window, at time scale 1 (the defeat
    // dialog's and the tower time-out's confirm action).
    static void BackToLobby();

protected:
    // The background index of this kind.
    virtual int32_t BackgroundIndex() = 0;
    // After the slide-in started (the tower starts its clock).
    virtual void AfterStart() {}
    // Victory work before the reward request (the main line finishes its task).
    virtual void BeforeReward() {}
    // The reward request and the result window.
    virtual platform::Task<> EndBattle() = 0;
    // Starts the opening sequence on the game manager and keeps it.
    void OnStartAnimCompelete();
    // Closes every window and opens the result window with `arg`.
    static void OpenResult(std::shared_ptr<UIWinArg> arg);
    // Puts `fighter` (null: nothing) into the first empty slot of `side`.
    static void PutInFirstEmpty(std::vector<platform::Handle<SrcFramework::GameEntity>>& side,
                                SrcFramework::GameEntity* fighter);

    bool isEnd = false;
    platform::Task<> openingSequence;

private:
    platform::Task<> Run(std::shared_ptr<BaseLevel> self);
    // Awaits `work` while holding the level.
    static platform::Task<> Keep(std::shared_ptr<BaseLevel> self, platform::Task<> work);
};

}  // namespace game
