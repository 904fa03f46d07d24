#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the window templates of the boss and tower windows (with the sweep panel), the rank list,
// the chat window and the gift-code window at "UI/" + the window's type name, and the display records
// their replies and messages carry.
void RegisterBossTemplates(platform::Resources& resources);

}  // namespace game
