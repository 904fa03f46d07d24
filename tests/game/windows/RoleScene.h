#pragma once

// The role windows over the fixture: alice holds role 1000 (an assassin of two bonds, level 10, three
// stars, in formation slot 0) and role 1001 (level 1, no star, in the bag), both with the role assets
// of the lobby scene, 20000 coins, 1000 diamonds and 5000 experience balls. The lobby is open, so the
// role manager has placed both roles. Star and skill icons are named sprites.

#include <memory>
#include <string>

#include "LobbyScene.h"
#include "game/data/records/Records.h"
#include "game/shell/UIComponent.h"
#include "game/windows/RoleGrid.h"
#include "game/windows/RoleGridMgr.h"
#include "game/windows/RoleItemView.h"
#include "game/windows/UI_Main.h"
#include "game/windows/UI_RoleInfo.h"
#include "game/windows/UI_RoleList.h"

namespace game::testing {

inline std::shared_ptr<const platform::Sprite> NamedSprite(std::string name) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = std::move(name);
    return sprite;
}

class RoleTest : public LobbyTest {
public:
    static constexpr int32_t kFighter = 1000;
    static constexpr int32_t kReserve = 1001;

    void SetUp() override {
        LobbyTest::SetUp();
        server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
            player.SetCoin(20000);
            player.SetDiamond(1000);
            player.SetExpball(5000);
            AddRole(player, kFighter, 10, 3, 1, 0);
            AddRole(player, kReserve, 1, 0, 0, -1);
        });
        careers[0]->careerType = cfg::CareerType::刺客;
        careers[0]->fetterType = static_cast<FetterType>(static_cast<int32_t>(FetterType::血契) |
                                                         static_cast<int32_t>(FetterType::火焰));
        careers[0]->BaseNumer.CritRate = 240;
        game.global->StarIcons = {NamedSprite("unlit"), NamedSprite("lit")};
        game.global->SkillIcons = {NamedSprite("Skill_100"), NamedSprite("Skill_101"),
                                   NamedSprite("Skill_102")};
        ASSERT_TRUE(Enter());
        Open<UI_Main>();
    }

    static void AddRole(Ashgrove::UserinfoData& player, int32_t rid, int16_t level, int16_t rank,
                        int16_t state, int32_t pos) {
        auto role = std::make_shared<Ashgrove::RoleData>();
        role->SetId(500 + rid);
        role->SetUid(player.Uid());
        role->SetRid(static_cast<int16_t>(rid));
        role->SetLevel(level);
        role->SetRank(rank);
        role->SetSkills("[3,1,1]");
        role->SetState(state);
        role->SetPos(pos);
        player.roles_data.Set(rid, role);
        player.equips_data_role_wear.Set(
            rid, Ashgrove::UserinfoData::WornItems(Ashgrove::UserinfoData::kWornSlots));
    }

    Ashgrove::RoleData& Record(int32_t rid) { return *Global::player()->roles_data[rid]; }
    // A change of the world's copy of alice.
    template <class F>
    void World(F change) {
        server->World().Change("alice", [&](Ashgrove::UserinfoData& player,
                                            fixture::FixtureWorld::Progress&) { change(player); });
    }

    UI_RoleList& RoleList() { return Open<UI_RoleList>(); }
    RoleItemView& FormationCell(size_t slot) {
        return *dynamic_cast<RoleItemView*>(RoleList().role_battle_Grid.at(slot)->gridItem.Get());
    }
    // The bag grid's cell at `index`; null when it is not shown.
    RoleItemView* BagCell(int32_t index) {
        RoleList();
        platform::SceneObject* item = RoleGridMgr::I()->view->ShownItem(index);
        return item != nullptr ? item->GetComponentInChildren<RoleItemView>(true) : nullptr;
    }
    // The role window opened by a click on `cell`.
    UI_RoleInfo& OpenRole(RoleItemView& cell) {
        EXPECT_TRUE(Click(cell.ClickBtn));
        return *SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_RoleInfo>();
    }
    UI_RoleInfo& OpenFighter() { return OpenRole(FormationCell(0)); }
};

}  // namespace game::testing
