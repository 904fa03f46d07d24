#pragma once

// The boss, tower, rank, chat and gift-code windows over the fixture: the lobby scene with the boss data
// assets 3000 to 3003, named prop and currency icons and the equipment popup.

#include <memory>
#include <string>
#include <string_view>

#include "LobbyScene.h"
#include "game/shell/UIBase.h"
#include "game/shell/battle/EntityData.h"
#include "game/shell/ui/WindowArgs.h"
#include "game/windows/EquipTemplates.h"
#include "game/windows/Pop_Equip.h"

namespace game::testing {

class BossTest : public LobbyTest {
public:
    void SetUp() override {
        LobbyTest::SetUp();
        auto& assets = game.scene.engine->Assets();
        for (int32_t id = 3000; id <= 3003; ++id) {
            auto boss = std::make_shared<SrcFramework::MonsterEntityData>();
            boss->EntityId = id;
            boss->Icon =
                std::make_shared<platform::Sprite>(platform::Sprite{"Boss_" + std::to_string(id), {}});
            bosses.push_back(boss);
            assets.AddObject("_实体数据SO/Monster/boos/" + std::to_string(id), boss);
        }
        game.scene.engine->Objects().BuildBatch([&] { popup = &BuildPopEquip(game.scene.Layer("Top")); });
        for (const char* name : {"Prop_1055", "Prop_1057", "Prop_1042", "Prop_1060"})
            game.global->PropIcons.push_back(std::make_shared<platform::Sprite>(platform::Sprite{name, {}}));
        for (const char* name : {"Coin", "Diamond", "Expball"})
            game.global->CurrencyIcons.push_back(
                std::make_shared<platform::Sprite>(platform::Sprite{name, {}}));
    }
    // Sets the held props of alice in the world (before Enter) and, once entered, in the client's copy.
    void HoldProps(int32_t pid, int32_t count) {
        server->World().Change("alice",
                               [&](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
                                   SetStack(player, pid, count);
                               });
        if (Global::player() != nullptr) SetStack(*Global::player(), pid, count);
    }
    static void SetStack(Ashgrove::UserinfoData& player, int32_t pid, int32_t count) {
        player.props_data.Remove(pid);
        if (count <= 0) return;
        auto stack = std::make_shared<Ashgrove::PropData>();
        stack->SetPid(pid);
        stack->SetCount(count);
        player.props_data.Set(pid, stack);
    }
    static int32_t Held(const Ashgrove::UserinfoData& player, int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return player.props_data.TryGetValue(pid, stack) && stack ? stack->Count() : 0;
    }
    std::string LastToast() {
        const auto toasts = game.Toasts();
        return toasts.empty() ? std::string() : toasts.back();
    }
    // Enters with the boss window open and its roster loaded.
    template <class Window>
    Window& EnterAndOpen() {
        EXPECT_TRUE(Enter());
        RoleManager::I()->Init();
        Window& window = Open<Window>();
        Settle(2);
        return window;
    }

    std::vector<std::shared_ptr<SrcFramework::MonsterEntityData>> bosses;
    Pop_Equip* popup = nullptr;
};

}  // namespace game::testing
