/*
 * Moves tasks through their states one server-confirmed step at a time. The public methods check
 * the local state and start a detached coroutine; both coroutines go through Step, which sends the
 * request, updates the task and then the red dot. The states live in the player's task_data and
 * not in the manager, so windows and red dot are refreshed after each change.
 */
#include "game/shell/TaskManager.h"

#include <memory>

#include <fmt/format.h>

#include "game/data/records/Records.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/Global.h"
#include "game/shell/LobbyHooks.h"
#include "game/shell/Requests.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

namespace {

constexpr int32_t kUnfinished = 0;
constexpr int32_t kFinished = 1;
constexpr int32_t kClaimed = 2;
// Finishing the three first tasks finishes this one.
constexpr int32_t kFirstTasks[] = {1001, 1002, 1003};
constexpr int32_t kFirstTasksDone = 1100;

// Nobody signed in, an unknown id and an empty entry all end in the same error line and nullptr,
// which the callers take as nothing to do.
std::shared_ptr<Ashgrove::TaskData> FindTask(int32_t id) {
    std::shared_ptr<Ashgrove::TaskData> task;
    const auto& player = Global::player();
    if (!player || !player->task_data.TryGetValue(id, task) || !task) {
        platform::Console::LogError(fmt::format("没有任务 {0}", id));
        return nullptr;
    }
    return task;
}

void RefreshTaskWindow() {
    if (auto* window = dynamic_cast<IRefreshUI*>(UIComponent::GetPanel("UI_Task"))) window->RefreshUI();
}

bool FirstTasksFinished() {
    const auto& player = Global::player();
    for (int32_t id : kFirstTasks) {
        std::shared_ptr<Ashgrove::TaskData> task;
        // Only state 0 holds the group back, so a task whose reward is already claimed still
        // counts as finished. A missing or empty entry counts as unfinished.
        if (!player->task_data.TryGetValue(id, task) || !task || task->State() == kUnfinished) return false;
    }
    return true;
}

// Sends one step of a task and, on success, sets its new state; false when it did not succeed.
platform::Task<bool> Step(ProtoType type, int32_t id, std::shared_ptr<Ashgrove::TaskData> task, int32_t to) {
    RequestPars pars{platform::Boxed::From(id)};
    std::optional<Net::Share::RPCModel> reply = co_await Request(type, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return false;
    }
    if (reply->AsInt() != 0) {
        platform::Console::LogError("未知错误");
        co_return false;
    }
    // The state must be set before the red dot is refreshed, because RefreshRedPoint reads it from
    // the record. Claiming the last waiting task sets 2 first, and the dot then goes out.
    task->SetState(to);
    TaskManager::RefreshRedPoint();
    co_return true;
}

platform::Task<> Finish(TaskManager* manager, int32_t id, std::shared_ptr<Ashgrove::TaskData> task) {
    // The coroutine outlives the FinishTask call that started it, so the manager is reached
    // through a handle that can tell whether it still exists after the wait.
    platform::Handle<TaskManager> self(manager);
    // Awaited on its own line: GCC 12 mishandles a co_await inside a condition.
    const bool done = co_await Step(ProtoType::FinishTask, id, std::move(task), kFinished);
    if (!done) co_return;
    // With 1001 and 1003 claimed and 1002 just finished, this requests 1100. The check runs again
    // once 1100 itself is finished, but the chain ends there because FinishTask sends nothing for
    // a task whose state is not 0.
    if (FirstTasksFinished() && self.Alive()) self->FinishTask(kFirstTasksDone);
    RefreshTaskWindow();
}

platform::Task<> Claim(int32_t id, std::shared_ptr<Ashgrove::TaskData> task) {
    const bool done = co_await Step(ProtoType::GetTaskReward, id, std::move(task), kClaimed);
    if (done) RefreshTaskWindow();
}

}  // namespace

void TaskManager::FinishTask(int32_t TaskID) {
    auto task = FindTask(TaskID);
    if (!task || task->State() != kUnfinished) return;
    Finish(this, TaskID, std::move(task)).Forget();
}

void TaskManager::GetTaskReward(int32_t TaskID) {
    auto task = FindTask(TaskID);
    if (!task || task->State() != kFinished) return;
    Claim(TaskID, std::move(task)).Forget();
}

// Each link from panel to button to child may be missing, for instance while the main window is
// not open; the method then changes nothing.
void TaskManager::RefreshRedPoint() {
    auto* holder = dynamic_cast<ITaskButtonHolder*>(UIComponent::GetPanel("UI_Main"));
    platform::SceneObject* button = holder != nullptr ? holder->TaskButton() : nullptr;
    platform::SceneObject* redPoint = button != nullptr ? button->FindChild("RedPoint") : nullptr;
    const auto& player = Global::player();
    if (redPoint == nullptr || !player) return;
    bool waiting = false;
    for (const auto& entry : player->task_data)
        waiting = waiting || (entry.Value && entry.Value->State() == kFinished);
    // Called with false as well, so the dot also disappears: states 0, 1, 2 show it, states 0, 2,
    // 2 hide it.
    redPoint->SetActive(waiting);
}

}  // namespace game
