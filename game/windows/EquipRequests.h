#pragma once

#include <cstdint>
#include <memory>

#include "platform/tasks/Task.h"

namespace Ashgrove {
class EquipData;
}

namespace game {

// The bag window ("UI_Bag") as the socket requests redraw it: its equipment tab shows `item`'s details
// and sockets again. Implemented by the bag window, found by name through the window manager.
class IBagEquipInfo {
public:
    virtual ~IBagEquipInfo() = default;
    virtual void ShowEquipInfo(const std::shared_ptr<Ashgrove::EquipData>& item) = 0;
};

// The game manager's four equipment requests, shared by the equipment grid, the detail popup, the bag
// and the new-equipment push: resolving a bag item (311), opening a gem socket (324), inlaying a gem
// (323) and removing one (325). Each tests its local precondition, sends through the current client,
// and on result 0 changes the global player record itself; the server's answer carries only the code
// and, for the sockets, the item's new socket text. Main thread only; the answer is handled in a later
// frame.
class EquipRequests {
public:
    EquipRequests() = delete;

    static constexpr int32_t kResolveMaterial = 1033;
    static constexpr int32_t kEnhanceMaterial = 1034;
    // Enhancement cost rows are keyed 10 + their level.
    static constexpr int32_t kFirstEnhanceRow = 10;
    static constexpr int64_t kOpenHoleDiamonds = 1000;

    // Resolves the bag item `equipID` (fire and forget); `quality` is the item's quality as the caller
    // read it and sets how many resolve materials are granted. A locked item is refused with a toast,
    // an id not in the bag sends nothing.
    static void ResolveEquip(int32_t equipID, int32_t quality);
    // True exactly when the server answered 0 and the item's sockets were updated.
    static platform::Task<bool> ReqOpenHole(int32_t equipID);
    static platform::Task<bool> ReqInlayGem(int32_t equipID, int32_t gemID, int32_t index);
    static platform::Task<bool> ReqRemoveHole(int32_t equipID, int32_t index);

    // The resolve refund of an item at enhancement `enhance`: the enhancement material of cost rows 10
    // to enhance + 9. A missing row or a row without that material counts 0 and sets `missing`.
    static int32_t EnhanceRefund(int32_t enhance, bool& missing);

    // Registers the game-state hooks of the equipment (IGameStateHooks): a resolve on arrival goes to
    // ResolveEquip, a grid redraw to EquipGridMgr::RefreshShown, a new role to the role manager. Once;
    // the hooks hold no state.
    static void InstallHooks();

    // The game manager's quick-resolve flag.
    static bool QuickResolveState();
    static void SetQuickResolveState(bool value);
};

}  // namespace game
