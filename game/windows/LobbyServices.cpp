/*
 * Holds one raw pointer to the lobby services in a static slot: `Set` takes no ownership, so its
 * caller must pass null before the object dies.
 */
#include "game/windows/LobbyServices.h"

#include "game/shell/ShellTypeName.h"

namespace game {
namespace {
struct Registered {
    ILobbyServices* services = nullptr;
};
}  // namespace

void ILobbyServices::Set(ILobbyServices* services) {
    SrcFramework::EngineStatic<Registered>().services = services;
}

ILobbyServices* ILobbyServices::Get() {
    return SrcFramework::EngineStatic<Registered>().services;
}

}  // namespace game
