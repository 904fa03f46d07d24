#pragma once

#include <memory>
#include <vector>

namespace platform {
class Resources;
}
namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// What the lobby templates take from the scene that registers them.
struct LobbyTemplateData {
    // The careers the career choice offers, one role asset each, in toggle order.
    std::vector<std::shared_ptr<SrcFramework::RoleEntityData>> careers;
};

// Registers the lobby's window templates at "UI/" + the window's type name: the main, nickname,
// player-data, settings, career-choice, draw and currency windows, and a bare window for each lobby
// window still to come.
void RegisterLobbyTemplates(platform::Resources& resources, const LobbyTemplateData& data);

}  // namespace game
