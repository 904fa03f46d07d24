#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/tasks/Task.h"

namespace SrcFramework {

// The action queue of a battle: one attack or skill at a time, then a wait of `waitTime` seconds of
// game time in which no meter moves. A queued action that fails is logged and the queue goes on after
// the wait. Main thread only.
class BattleManager : public SrcMonoSingleton<BattleManager> {
public:
    static constexpr std::string_view kFullTypeName = "BattleManager";

    std::deque<std::function<void()>> actions;
    // Scene data: the pause after each action.
    float waitTime = 0.5f;
    // True while the queue may run its next action; scene data starts it true.
    bool isCanExce = true;
    // The waiting actions after each frame's step.
    int32_t queueNum = 0;

    void AddAction(std::function<void()> ac) { actions.push_back(std::move(ac)); }
    // Empties the queue; a running wait still ends (and lets the queue run again).
    void ClearAction() { actions.clear(); }

protected:
    void OnFrame() override;

private:
    platform::Task<> Wait();

    platform::Task<> wait_;
};

}  // namespace SrcFramework
