#pragma once

// The lobby over the fixture server: the game-state scene with the lobby's templates, stand-in game
// managers that record what the windows ask of them, and the player logged in.

#include <map>
#include <memory>
#include <vector>

#include "game/shell/battle/RoleEntityData.h"
#include "game/windows/LobbyServices.h"
#include "game/windows/LobbyTemplates.h"
#include "platform/ui/WidgetDriver.h"
#include "tests/game/shell/GameStateScene.h"

namespace game::testing {

// Game managers as the lobby sees them: a formation, role assets, and a log of the tasks completed,
// the roster builds, the red-dot redraws and the ads played (watched at once unless told otherwise).
class FakeLobby final : public ILobbyServices {
public:
    void InitRoles() override { ++rosterBuilds; }
    void FinishTask(int32_t taskId) override { finished.push_back(taskId); }
    std::vector<FormationRole> BattleFormation() override { return formation; }
    std::shared_ptr<SrcFramework::RoleEntityData> RoleAsset(int32_t roleId) override {
        auto found = assets.find(roleId);
        return found == assets.end() ? nullptr : found->second;
    }
    void RefreshRedPoint() override { ++redPoints; }
    void PlayRewardedAd(std::function<void()> reward) override {
        ++adsPlayed;
        if (watchAds) reward();
    }

    std::vector<FormationRole> formation;
    std::map<int32_t, std::shared_ptr<SrcFramework::RoleEntityData>> assets;
    std::vector<int32_t> finished;
    int rosterBuilds = 0, redPoints = 0, adsPlayed = 0;
    bool watchAds = true;
};

inline std::shared_ptr<SrcFramework::RoleEntityData> RoleAssetOf(int32_t id, std::string name) {
    auto asset = std::make_shared<SrcFramework::RoleEntityData>();
    asset->EntityId = id;
    asset->Name = std::move(name);
    asset->Des = asset->Name + " desc";
    asset->Icon = std::make_shared<platform::Sprite>();
    asset->BaseNumer.MaxHP = 1001;
    asset->BaseNumer.ATK = 103;
    asset->BaseNumer.Defence = 37;
    asset->BaseNumer.ActionSpeed = 101;
    asset->BaseNumer.ArmorPenetration = 7;
    asset->BaseNumer.CritRate = 53;
    asset->BaseNumer.CriticalDamage = 1500;
    return asset;
}

class LobbyTest : public GameStateTest {
public:
    void SetUp() override {
        GameStateTest::SetUp();
        for (int32_t i = 0; i < 3; ++i)
            careers.push_back(RoleAssetOf(1000 + i, "career" + std::to_string(i)));
        RegisterLobbyTemplates(game.scene.engine->Assets(), {careers});
        ILobbyServices::Set(&lobby);
    }
    void TearDown() override {
        ILobbyServices::Set(nullptr);
        GameStateTest::TearDown();
    }
    template <class Window>
    Window& Open() {
        return *SrcFramework::Runtime::Component::UIComponent::OpenUI<Window>();
    }
    template <class Window>
    bool Shown() {
        auto* window = SrcFramework::Runtime::Component::UIComponent::GetPanel<Window>();
        return window != nullptr && window->GetSceneObject().ActiveSelf();
    }
    static bool Click(const platform::Handle<platform::ui::Button>& button) {
        return platform::ui::WidgetDriver::Click(*button);
    }
    // The awaited requests the fixture received, as (number, values).
    std::vector<fixture::FixtureJournal::Entry> Calls(uint16_t number) {
        std::vector<fixture::FixtureJournal::Entry> found;
        for (auto& entry : server->Journal().Of(fixture::FixtureJournal::Kind::Call))
            if (entry.number == number) found.push_back(entry);
        return found;
    }
    void Settle(int turns = 10) {
        for (int i = 0; i < turns; ++i) game.Turn();
    }

    FakeLobby lobby;
    std::vector<std::shared_ptr<SrcFramework::RoleEntityData>> careers;
};

}  // namespace game::testing
