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

// Registers every lobby window's template at "UI/" + the window's type name: the hub's own (main,
// nickname, player data, settings, career choice, draw, currency) and those of each window area.
void RegisterLobbyTemplates(platform::Resources& resources, const LobbyTemplateData& data);

}  // namespace game
