#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the templates of the daily windows: sign-in, tasks and offline reward.
void RegisterDailyTemplates(platform::Resources& resources);

}  // namespace game
