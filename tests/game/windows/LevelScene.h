#pragma once

// The battle over the fixture server: the game-state scene on the game's own resources (configuration
// tables, entity data, skill graphs, icons), the lobby and level templates, the scenes "Game" and
// "Lobby", and the levels' world (tests/tools/fixture_server/worlds/levels.json): "hero" with two roles
// in the formation at Level_id 1, "weak" with one role at level 1. Frames are fixed at 0.02 s.

#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/AdsManager.h"
#include "game/shell/EventComponent.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/BattleScene.h"
#include "game/shell/battle/BattleStage.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/ui/TrophyItem.h"
#include "game/windows/LobbyTemplates.h"
#include "game/windows/UI_Win.h"
#include "platform/ui/WidgetDriver.h"
#include "tests/game/shell/GameStateScene.h"
#include "tests/game/windows/JournalReads.h"

namespace game::testing {

class LevelTest : public GameStateTest {
public:
    using UIComponent = SrcFramework::Runtime::Component::UIComponent;
    using EventComponent = SrcFramework::Runtime::Component::EventComponent;

    std::string WorldFile() const override { return "levels.json"; }
    // The scene reads the game's own resource folder.
    void BeforeBuild() override {
        const std::filesystem::path assets = game.scene.engine.Folder().Path() / "assets";
        std::filesystem::remove_all(assets);
        std::filesystem::create_directory_symlink(TESSERA_ASSETS_DIR, assets);
    }
    void SetUp() override {
        GameStateTest::SetUp();
        platform::Engine& engine = *game.scene.engine;
        RegisterLobbyTemplates(engine.Assets(), {});
        SrcFramework::BattleScene::Register(engine);
        engine.Scenes().Register("Lobby", [](platform::Engine&) {});
        UIComponent::I();
        AdsManager::I()->isFree = true;
    }
    // Logs in and places the roles, as entering the lobby does.
    bool Enter(const std::string& openid = "hero") {
        if (!LogIn(openid)) return false;
        RoleManager::I()->Init();
        return true;
    }
    // Up to `frames` frames until `pred` holds.
    template <class Pred>
    bool Frames(int frames, Pred pred) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            game.Turn();
        }
        return pred();
    }
    // Frames until the battle stands (the scene loaded, both sides made).
    bool BattleBuilt() {
        return Frames(50, [] {
            auto& gm = *SrcFramework::GameManager::I();
            return gm.enemy[0] && gm.player[0];
        });
    }
    static void EndBattle(bool victory) {
        EventComponent::Trigger(SrcFramework::BattleStage::kGameEnd, {platform::Boxed::From(victory)});
    }
    template <class Window>
    bool Shown() {
        auto* window = UIComponent::GetPanel<Window>();
        return window != nullptr && window->GetSceneObject().ActiveInHierarchy();
    }
    bool WinShown() { return Shown<UI_Win>(); }
    // The result cards: (type by which label shows, count or level text).
    std::vector<std::string> Cards(const platform::Handle<platform::SceneObject>& parent) {
        std::vector<std::string> cards;
        for (platform::SceneObject* child : parent->Children()) {
            auto* card = child->GetComponent<TrophyItem>();
            if (card == nullptr) continue;
            const bool equip = card->LevelTmp->GetSceneObject().ActiveSelf();
            cards.push_back(equip ? "equip " + card->LevelTmp->text : card->NumTmp->text);
        }
        return cards;
    }
    std::vector<std::vector<int32_t>> Sent(uint16_t number) { return JournalCallsOf(*server, number); }
    std::vector<std::pair<int32_t, int32_t>> Columns() { return AppliedColumns(*server); }
    static bool Click(const platform::Handle<platform::ui::Button>& button) {
        return platform::ui::WidgetDriver::Click(*button);
    }
};

}  // namespace game::testing
