#pragma once

#include <cstdint>
#include <memory>

namespace Ashgrove {
class RoleData;
}

namespace game {

// What the game-state holder asks of the managers that come after it (the role manager, the game
// manager's equipment requests and the equipment grid): they register an implementation (Set) when
// they start and clear it when they go. Main thread only.
class IGameStateHooks {
public:
    virtual ~IGameStateHooks() = default;

    // Puts a role the server added into the roster or the formation.
    virtual void CreateNewRole(const std::shared_ptr<Ashgrove::RoleData>& data) = 0;
    // Resolves an item at once (request 311).
    virtual void ResolveEquip(int32_t id, int32_t quality) = 0;
    // Redraws every shown item of the equipment grid, when a grid exists.
    virtual void RefreshEquipGrid() = 0;

    static void Set(IGameStateHooks* hooks);
    // The registered hooks; null while none are registered.
    static IGameStateHooks* Get();
};

// A window that the game-state holder redraws when a pushed change touches what it shows (the sign-in,
// draw and task windows); found by name through the window manager.
class IRefreshUI {
public:
    virtual ~IRefreshUI() = default;
    virtual void RefreshUI() = 0;
};

// The role window's redraw of the role it shows.
class IRoleInfoRefresh {
public:
    virtual ~IRoleInfoRefresh() = default;
    virtual void RefreshRoleUI(bool flag) = 0;
};

}  // namespace game
