#pragma once

// The lobby over the fixture server: the game-state scene with the lobby's templates, the role data
// assets of three careers (1000 to 1002) and of two equal roles 8 and 9, and an ad-free player.

#include <map>
#include <memory>
#include <vector>

#include "game/shell/AdsManager.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/windows/LobbyTemplates.h"
#include "platform/ui/WidgetDriver.h"
#include "tests/game/shell/GameStateScene.h"

namespace game::testing {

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
        auto& assets = game.scene.engine->Assets();
        for (int32_t i = 0; i < 3; ++i)
            careers.push_back(RoleAssetOf(1000 + i, "career" + std::to_string(i)));
        for (const auto& asset : careers)
            assets.AddObject("_实体数据SO/Role/" + std::to_string(asset->EntityId), asset);
        for (int32_t rid : {8, 9})
            assets.AddObject("_实体数据SO/Role/" + std::to_string(rid), RoleAssetOf(rid, "held"));
        RegisterLobbyTemplates(assets, {careers});
        AdsManager::I()->isFree = true;
    }
    // Logs in and gives the battle the record it reads.
    bool Enter(const std::string& openid = "alice") {
        if (!LogIn(openid)) return false;
        auto& records = SrcFramework::BattleRecords::Current();
        records.player = Global::player();
        records.tables = &Global::tables();
        return true;
    }
    // The first value of each of the fixture's calls of `number`.
    std::vector<int32_t> FirstValues(uint16_t number) {
        std::vector<int32_t> values;
        for (auto& entry : Calls(number)) values.push_back(entry.values.at(0).Get<int32_t>());
        return values;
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

    std::vector<std::shared_ptr<SrcFramework::RoleEntityData>> careers;
};

}  // namespace game::testing
