#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the shop window's template: its header, the four page toggles, the four pages with their
// grids and cells, and the buy popup.
void RegisterShopTemplates(platform::Resources& resources);

}  // namespace game
