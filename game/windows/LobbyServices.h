#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ashgrove {
class RoleData;
}
namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// What the lobby windows ask of the game managers (the role manager's roster and formation, the task
// manager, the rewarded-ad manager). The managers register an implementation (Set) when they start and
// clear it when they go; a window that finds none logs it and skips that step. Main thread only.
class ILobbyServices {
public:
    // An occupied slot of the battle formation: the role's record and its data asset.
    struct FormationRole {
        std::shared_ptr<Ashgrove::RoleData> data;
        std::shared_ptr<SrcFramework::RoleEntityData> asset;
    };

    virtual ~ILobbyServices() = default;

    // Loads the role, monster and boss data assets and builds the entities of the player's roles.
    virtual void InitRoles() = 0;
    // Completes a task (request 306, sent only while the task is still open).
    virtual void FinishTask(int32_t taskId) = 0;
    // The occupied slots of the battle formation, in slot order.
    virtual std::vector<FormationRole> BattleFormation() = 0;
    // The loaded role asset whose EntityId is `roleId`; null when none.
    virtual std::shared_ptr<SrcFramework::RoleEntityData> RoleAsset(int32_t roleId) = 0;
    // Shows or hides the task red dot of the main window.
    virtual void RefreshRedPoint() = 0;
    // Makes `reward` the ad manager's reward action (replacing any earlier one) and asks for an ad.
    virtual void PlayRewardedAd(std::function<void()> reward) = 0;

    static void Set(ILobbyServices* services);
    // The registered services; null while none are registered.
    static ILobbyServices* Get();
};

}  // namespace game
