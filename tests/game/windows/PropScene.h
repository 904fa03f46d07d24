#pragma once

// The lobby over the fixture with the prop popup on the top layer, a prop grid of eight cells in four
// columns, and test rows added to the shipped tables: prop 1070 (usable one at a time, sold at 25) and
// the gem 12005 with its bonus row. Stacks are given to the world before logging in (SeedStacks).

#include <nlohmann/json.hpp>

#include <string>

#include "LobbyScene.h"
#include "game/windows/PopProp.h"
#include "game/windows/PropGridMgr.h"
#include "game/windows/PropItemView.h"
#include "game/windows/PropTemplates.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace game::testing {

inline constexpr int32_t kSingleUse = 1070;
inline constexpr int32_t kTestGem = 12005;

// The configuration files with the test rows added: prop 1070 and the gem 12005 (prop and gem rows).
inline void AddPropTestRows(std::vector<std::shared_ptr<const platform::TextAsset>>& configs) {
    for (auto& asset : configs) {
        if (asset->name != "tbprop" && asset->name != "tbgem") continue;
        nlohmann::json rows = nlohmann::json::parse(asset->text);
        if (asset->name == "tbprop") {
            rows.push_back({{"id", kSingleUse},
                            {"type", 0},
                            {"spriteName", "Prop_1070"},
                            {"Name", "单用道具"},
                            {"canUse", true},
                            {"canBatch", false},
                            {"Des", "一次一个"},
                            {"SellPrice", 25}});
            rows.push_back({{"id", kTestGem},
                            {"type", 2},
                            {"spriteName", "Gem_12005"},
                            {"Name", "防御宝石5级"},
                            {"canUse", false},
                            {"canBatch", false},
                            {"Des", "宝石"},
                            {"SellPrice", 100}});
        } else {
            rows.push_back(
                {{"ID", kTestGem}, {"HP", 1}, {"ATK", 2}, {"DEF", 345}, {"ARIT", 4}, {"CriDamage", 5}});
        }
        asset =
            std::make_shared<platform::TextAsset>(platform::TextAsset{asset->name, asset->path, rows.dump()});
    }
}

// Gives alice the stacks (prop id, count), after the seeded ones or instead of them, and the roles
// `owned`, in the fixture's world (before she logs in).
inline void SeedStacks(fixture::FixtureServer& server, const std::vector<std::pair<int32_t, int32_t>>& stacks,
                       std::vector<int32_t> owned = {}, bool clear = false) {
    server.World().Change("alice", [&](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        if (clear) player.props_data.Clear();
        for (const auto& [pid, count] : stacks) {
            auto stack = std::make_shared<Ashgrove::PropData>();
            stack->SetId(server.World().NextRowId());
            stack->SetUid(player.Uid());
            stack->SetPid(pid);
            stack->SetCount(count);
            player.props_data.Set(pid, stack);
        }
        for (int32_t rid : owned) fixture::NewRole(server.World(), player, rid);
    });
}

class PropTest : public LobbyTest {
public:
    static constexpr int32_t kSingleUse = testing::kSingleUse;
    static constexpr int32_t kTestGem = testing::kTestGem;

    void SetUp() override {
        LobbyTest::SetUp();
        for (int32_t rid : {1001, 1005})
            game.scene.engine->Assets().AddObject("_实体数据SO/Role/" + std::to_string(rid),
                                                  RoleAssetOf(rid, "role" + std::to_string(rid)));
        AddPropTestRows(game.global->configs);
        game.global->InitConfig();
        auto& engine = *game.scene.engine;
        engine.Objects().BuildBatch([&] {
            popup = &BuildPopProp(game.scene.Layer("Top"));
            grid = &BuildPropGrid(engine.CreateObject("PropPage"), 8, 4, true);
        });
    }
    // Logs in with the given stacks (prop id, count) in the world's order after the seeded ones, and
    // the roles `owned`.
    bool EnterWith(const std::vector<std::pair<int32_t, int32_t>>& stacks, std::vector<int32_t> owned = {}) {
        SeedStacks(*server, stacks, std::move(owned));
        if (!Enter()) return false;
        RoleManager::I()->Init();
        return true;
    }
    // The pids of the grid's shown cells, 0 for a hidden cell.
    std::vector<int32_t> GridPids() {
        std::vector<int32_t> pids;
        for (int32_t index : grid->view->ShownIndices()) {
            auto* cell = grid->view->ShownItem(index)->GetComponentInChildren<PropItemView>(true);
            pids.push_back(cell->GetSceneObject().ActiveSelf() && cell->data ? cell->data->Pid() : 0);
        }
        return pids;
    }
    PropItemView& CellOf(int32_t position) {
        return *grid->view->ShownItem(position)->GetComponentInChildren<PropItemView>(true);
    }
    int32_t Held(int32_t pid) {
        const auto stack = Global::player()->props_data.GetValueOrDefault(pid);
        return stack ? stack->Count() : 0;
    }
    bool PopupShown() { return popup->GetSceneObject().ActiveSelf(); }
    bool UseShown() { return popup->UseBtn->GetSceneObject().ActiveSelf(); }

    PopProp* popup = nullptr;
    PropGridMgr* grid = nullptr;
};

}  // namespace game::testing
