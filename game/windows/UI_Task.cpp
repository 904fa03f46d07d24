/*
 * Rebuilds the task window from the player's record on init, on opening and on refresh. RefreshUI
 * empties both parents, then looks up the table row for each task entry and hands that row to a
 * new cell. No cell state survives a redraw, so the order of the record is the order on screen.
 */
#include "game/windows/UI_Task.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"

namespace game {

void UI_Task::OnInit() {
    RefreshUI();
}

void UI_Task::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    RefreshUI();
}

void UI_Task::RefreshUI() {
    platform::Engine& engine = platform::Engine::Current();
    for (const auto* parent : {&EveryOri, &MainOri})
        if (platform::SceneObject* object = parent->Get())
            for (platform::SceneObject* child : object->Children()) engine.Destroy(*child);
    const auto& player = Global::player();
    // Checked after the clearing, so without a player the window ends up empty instead of showing
    // old tasks.
    if (player == nullptr || !TaskPrefab || !EveryOri || !MainOri) return;
    const auto& tasks = Global::tables().TBTask;
    for (const auto& entry : player->task_data) {
        const auto row = tasks.GetOrDefault(entry.Key);
        if (row == nullptr) {
            platform::Console::LogError(fmt::format("任务{0}没有任务配置", entry.Key));
            continue;
        }
        // Id 1999 goes under EveryOri, id 2000 under MainOri.
        platform::SceneObject* parent = row->ID() < kFirstMainTask ? EveryOri.Get() : MainOri.Get();
        platform::SceneObject& cell = engine.Instantiate(TaskPrefab->GetSceneObject(), parent);
        cell.SetActive(true);
        if (auto* view = cell.GetComponent<TaskItemView>()) view->SetData(*row);
    }
}

}  // namespace game
