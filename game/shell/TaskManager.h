#pragma once

#include <cstdint>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"

namespace game {

// Finishes tasks (request 306) and claims their rewards (request 305), each step set on the local record
// only once the server confirms it (0 unfinished, 1 finished, 2 claimed); keeps the main window's task
// red dot. Finishing the three tasks 1001 to 1003 also finishes 1100. The rewards arrive as pushes.
// Main thread only.
class TaskManager final : public SrcFramework::SrcMonoSingleton<TaskManager> {
public:
    static constexpr std::string_view kFullTypeName = "TaskManager";

    // Both send and return at once; a task of another state sends nothing.
    void FinishTask(int32_t TaskID);
    void GetTaskReward(int32_t TaskID);
    // Shows the child "RedPoint" of the main window's task button while some task waits to be claimed.
    static void RefreshRedPoint();
};

}  // namespace game
