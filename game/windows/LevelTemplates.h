#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the level windows' templates (the level map, the battle HUD and the result window under
// "UI/") and their cells (the reward card, the bond line and the formation entry under "Prefabs/UI/").
void RegisterLevelTemplates(platform::Resources& resources);

}  // namespace game
