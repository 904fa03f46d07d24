#pragma once

#include <memory>

namespace SrcFramework {
class RoleEntityData;
}
namespace platform::ui {
class Button;
}

namespace game {

// What the equipment windows read of the role window ("UI_RoleInfo"): the data asset of the role its
// `target` cell shows (the role id is its EntityId, the career its careerType) and its quick-resolve
// button, whose text label child the equipment page relabels. The role window implements it and is
// found by name through the window manager; its redraw is IRoleInfoRefresh. Main thread only.
class IRoleInfoTarget {
public:
    virtual ~IRoleInfoTarget() = default;
    // Null while the window shows no role.
    virtual std::shared_ptr<SrcFramework::RoleEntityData> TargetRoleData() const = 0;
    // Null when the template has none.
    virtual platform::ui::Button* QuickResolveButton() const = 0;
};

}  // namespace game
