#pragma once

#include <memory>
#include <string_view>

#include "game/shell/GameStateHooks.h"
#include "game/shell/UIBase.h"
#include "game/windows/TaskItemView.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace game {

// The task window: one cell per task of the player, in the record's order, daily tasks (ids below
// 2000) under one parent and main tasks under the other. Claims go through the task manager, which
// redraws the window after a task changes, as do the server's task pushes. Main thread only.
class UI_Task final : public SrcFramework::UI::UIBase, public IRefreshUI {
public:
    static constexpr std::string_view kFullTypeName = "UI_Task";

    platform::Handle<platform::SceneObject> EveryOri;
    platform::Handle<platform::SceneObject> MainOri;
    platform::Handle<TaskItemView> TaskPrefab;

    // Task ids from this one on are main tasks.
    static constexpr int32_t kFirstMainTask = 2000;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshUI() override;
};

}  // namespace game
