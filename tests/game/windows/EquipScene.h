#pragma once

// The equipment windows over the fixture: the lobby scene with two extra equipment templates, the
// detail popup, the role window with its equipment page and bag items seeded into alice's world
// (so the fixture's ownership checks see them) before she logs in.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LobbyScene.h"
#include "game/data/records/AshgroveDBEvent.h"
#include "game/data/records/Records.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/UIComponent.h"
#include "game/shell/ui/WindowArgs.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/EquipTemplates.h"
#include "game/windows/Pop_Equip.h"
#include "game/windows/RoleItemView.h"
#include "game/windows/UI_RoleInfo.h"
#include "platform/ui/ScrollGrid.h"
#include "tools/fixture_server/FixtureWorld.h"

namespace game::testing {

// Extra templates: a main weapon for healer and assassin (mask 6) with base stats 100 and 10, level
// 10; and an upper garment of every career.
inline std::vector<std::shared_ptr<const platform::TextAsset>> EquipConfigs() {
    auto configs = ShippedConfigs();
    for (auto& asset : configs) {
        if (asset->name != "tbequip") continue;
        auto rows = nlohmann::json::parse(asset->text);
        rows.push_back({{"ID", 5901},
                        {"Name", "双生杖"},
                        {"Level", 10},
                        {"type", 0},
                        {"Sort", 0},
                        {"SpriteName", "Equip_5001"},
                        {"Desc", ""},
                        {"career", 6},
                        {"prop1", 100},
                        {"prop2", 10},
                        {"source", nlohmann::json::array()}});
        asset =
            std::make_shared<platform::TextAsset>(platform::TextAsset{asset->name, asset->path, rows.dump()});
    }
    return configs;
}

class EquipTest : public LobbyTest {
public:
    static constexpr int32_t kRole = 7;

    void SetUp() override {
        // The column writes keep the first client they find; each test has its own.
        Ashgrove::AshgroveDBEvent::SetClient(nullptr);
        LobbyTest::SetUp();
        game.global->configs = EquipConfigs();
        game.global->InitConfig();
        auto& engine = *game.scene.engine;
        engine.Objects().BuildBatch([&] { popup = &BuildPopEquip(game.scene.Layer("Top")); });
        role = RoleAssetOf(kRole, "seven");
        role->careerType = cfg::CareerType::刺客;
    }
    void TearDown() override {
        Ashgrove::AshgroveDBEvent::SetClient(nullptr);
        LobbyTest::TearDown();
    }
    // Items put into alice's bag on the server before she logs in: {id, equip_id, quality, enhance}.
    struct Seed {
        int32_t id;
        int16_t equipId;
        int16_t quality = 0;
        int32_t enhance = 0;
        int32_t islock = 0;
        std::string holes;
        // -1: the template's slot.
        int16_t type = -1;
    };
    void SeedBag(const std::vector<Seed>& seeds, bool clear = true) {
        server->World().Change("alice",
                               [&](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
                                   if (clear) player.equips_data_inbag.Clear();
                                   for (const Seed& seed : seeds)
                                       player.equips_data_inbag.Set(seed.id, Item(seed));
                               });
    }
    static std::shared_ptr<Ashgrove::EquipData> Item(const Seed& seed) {
        auto item = std::make_shared<Ashgrove::EquipData>();
        item->SetId(seed.id);
        item->SetUid(20001);
        item->SetEquip_id(seed.equipId);
        item->SetQuality(seed.quality);
        item->SetEnhance(seed.enhance);
        item->SetIslock(seed.islock);
        item->SetEquip_type(seed.type >= 0
                                ? seed.type
                                : static_cast<int16_t>(Global::tables().TBEquip[seed.equipId]->Type()));
        if (!seed.holes.empty()) item->SetHoles(seed.holes);
        return item;
    }
    // Opens the role window on a role cell showing role 7; the window builds its equipment grid.
    UI_RoleInfo& OpenRole() {
        if (!roleCell) {
            roleCell = &game.scene.engine->CreateObject("RoleCell").AddComponent<RoleItemView>();
            roleCell->data = role;
        }
        auto arg = std::make_shared<UIRoleInfoArg>();
        arg->target = roleCell;
        auto& window = *SrcFramework::Runtime::Component::UIComponent::OpenUI<UI_RoleInfo>(
            SrcFramework::UI::UILayerType::Middle, {}, std::move(arg));
        grid = EquipGridMgr::I();
        return window;
    }
    std::shared_ptr<Ashgrove::EquipData> BagItem(int32_t id) {
        std::shared_ptr<Ashgrove::EquipData> item;
        Global::player()->equips_data_inbag.TryGetValue(id, item);
        return item;
    }
    int32_t Props(int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Global::player()->props_data.TryGetValue(pid, stack) ? stack->Count() : 0;
    }
    // The cell shown at grid position `index`.
    EquipItemView* Cell(int32_t index) {
        platform::SceneObject* slot = grid->view->ShownItem(index);
        return slot ? slot->GetComponentInChildren<EquipItemView>(true) : nullptr;
    }
    // Turns until the fixture has received `count` calls of `number` and answered them, and the
    // client has handled the answers (a marker call behind them has run, then a few frames).
    bool Answered(uint16_t number, size_t count = 1) {
        const bool seen = game.Until([&] {
            size_t replies = 0;
            for (auto& entry : server->Journal().Of(fixture::FixtureJournal::Kind::Reply))
                if (entry.number == number) ++replies;
            return Calls(number).size() >= count && (replies >= count || dropped);
        });
        const bool marked = Push({});
        Settle(3);
        return seen && marked;
    }
    // Set while a test drops the answers of the number it awaits.
    bool dropped = false;
    template <class T>
    bool Await(platform::Task<T>& task) {
        return game.Until([&] { return task.IsCompleted(); });
    }

    std::shared_ptr<SrcFramework::RoleEntityData> role;
    platform::Handle<RoleItemView> roleCell;
    Pop_Equip* popup = nullptr;
    EquipGridMgr* grid = nullptr;
};

}  // namespace game::testing
