#pragma once

#include <cstdint>
#include <optional>

namespace platform {
class SceneObject;
}

namespace game {

// What the lobby managers ask of the windows that come after them. Windows implement these and are
// found by their type name through the window manager (UIComponent::GetPanel); the role grid manager is
// found as a live component implementing IRoleGridRefresh. Main thread only.

// The role grid of the role list window: redraws every shown cell.
class IRoleGridRefresh {
public:
    virtual ~IRoleGridRefresh() = default;
    virtual void RefreshShownRoles() = 0;
};

// The role list window ("UI_RoleList"): redraws its formation row.
class IRoleListRefresh {
public:
    virtual ~IRoleListRefresh() = default;
    virtual void RefreshRoleGrid() = 0;
};

// The main window ("UI_Main"): its task button, whose child "RedPoint" is the task red dot.
class ITaskButtonHolder {
public:
    virtual ~ITaskButtonHolder() = default;
    virtual platform::SceneObject* TaskButton() = 0;
};

// The shop window ("UI_Shop"): the row id of the daily good at a position of its daily list; nothing
// for a position outside the list.
class IDailyGoods {
public:
    virtual ~IDailyGoods() = default;
    virtual std::optional<int32_t> DailyGoodId(int32_t position) const = 0;
};

}  // namespace game
