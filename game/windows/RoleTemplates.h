#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the role windows' templates at "UI/" + the window's type name: the role list with its bag
// grid and formation slots, the role window with its pages, the skill window, the handbook and the
// guide.
void RegisterRoleTemplates(platform::Resources& resources);

}  // namespace game
