/*
 * Runs queued battle actions from the frame step, one per pause. OnFrame takes the front action,
 * clears isCanExce and starts Wait, which sets the flag again after waitTime seconds.
 */
#include "game/shell/battle/BattleManager.h"

#include "platform/engine/Console.h"
#include "platform/tasks/FrameAwaiters.h"

namespace SrcFramework {

void BattleManager::OnFrame() {
    if (!actions.empty() && isCanExce) {
        // Moved out of the queue before it runs, so the action may itself call AddAction or
        // ClearAction.
        std::function<void()> action = std::move(actions.front());
        actions.pop_front();
        try {
            action();
        } catch (const std::exception& error) {
            platform::Console::LogError(platform::FullTextOf(error));
        }
        isCanExce = false;
        wait_ = Wait();
        wait_.BindTo(*this);
    }
    queueNum = static_cast<int32_t>(actions.size());
}

platform::Task<> BattleManager::Wait() {
    co_await platform::Delay(waitTime);
    isCanExce = true;
}

}  // namespace SrcFramework
