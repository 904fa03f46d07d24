// The level map, the battle HUD and the result window: cleared and locked cells with their reward
// pages, monster slots and recommended power, the daily cells, the bond lines and speeds, the result
// cards and the repeat countdown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/levels/NormolLevel.h"
#include "game/windows/FetterItem.h"
#include "game/windows/LevelItemViews.h"
#include "game/windows/UI_Game.h"
#include "game/windows/UI_Main.h"
#include "game/windows/UI_Map.h"
#include "platform/ui/Image.h"

namespace game::testing {
namespace {

using SrcFramework::GameManager;

constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kRed{1, 0, 0, 1};

class LevelWindowsTest : public LevelTest {
public:
    UI_Map& Map() { return *UIComponent::OpenUI<UI_Map>(); }
    NormalLevelItemView& Cell(UI_Map& map, int32_t index) {
        platform::SceneObject* item = map.normalLevelView->ShownItem(index);
        EXPECT_NE(item, nullptr) << index;
        return *item->GetComponent<NormalLevelItemView>();
    }
    EverydayLevelItemView& Dungeon(UI_Map& map, const char* name) {
        return *map.GetSceneObject()
                    .FindChild(std::string("DungeonPage/") + name)
                    ->GetComponent<EverydayLevelItemView>();
    }
};

TEST_F(LevelWindowsTest, MapCellsAndRewardPagesFollowTheProgress) {
    ASSERT_TRUE(Enter());
    Global::player()->level_data->SetLevel_id(4);
    UI_Map& map = Map();
    map.normalLevelView->SetShownGroupCount(6);
    map.RefreshShownLevels();
    NormalLevelItemView& cleared = Cell(map, 3);
    NormalLevelItemView& next = Cell(map, 4);
    EXPECT_EQ(cleared.isPass_Tmp->text, "已通关");
    EXPECT_EQ(cleared.isPass_Tmp->color, kGreen);
    EXPECT_EQ(next.isPass_Tmp->text, "未通关");
    EXPECT_EQ(next.isPass_Tmp->color, kRed);
    EXPECT_EQ(next.Name_Tmp->text, "亡灵墓地");

    // Monster slots: level 0 lists two monsters at level 1, the other slots hidden; the recommended
    // power is their battle scores' sum.
    NormalLevelItemView& first = Cell(map, 0);
    std::vector<bool> shown;
    for (const auto& label : first.MonsLevelList)
        shown.push_back(label->GetSceneObject().Parent()->ActiveSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(first.MonsLevelList[1]->text, "Lv1");
    const auto& slime = RoleManager::I()->allMonster.front();
    EXPECT_EQ(first.ReqLevel_Tmp->text, std::to_string(2 * slime->GetBattleScore(1)));
    EXPECT_EQ(first.MonsIconList[0]->sprite, slime->Icon);

    // A cleared level's page has no diamond card; the next one's has, marked "首通".
    Click(cleared.Battle_Btn);
    EXPECT_TRUE(map.RewardPage->ActiveSelf());
    game.Turn();
    EXPECT_EQ(Cards(map.RewardOri), (std::vector<std::string>{"1400", "250", "equip Lv10", "equip Lv10"}));
    Click(next.Battle_Btn);
    game.Turn();
    EXPECT_EQ(Cards(map.RewardOri),
              (std::vector<std::string>{"1700", "90", "300", "equip Lv10", "equip Lv10"}));
    const auto* diamond = map.RewardOri->Children()[1]->GetComponent<TrophyItem>();
    EXPECT_EQ(diamond->DropGo->GetComponentInChildren<platform::ui::Text>(true)->text, "首通");
    // A locked level: the toast, the selection kept.
    Click(Cell(map, 5).Battle_Btn);
    EXPECT_EQ(game.Toasts().back(), "请先通关前面的关卡!");
    EXPECT_EQ(map.current_levelConfig->ID(), 4);
}

TEST_F(LevelWindowsTest, StartWithoutALevelShowsTheDialogAndHidesThePage) {
    ASSERT_TRUE(Enter());
    UI_Map& map = Map();
    map.RewardPage->SetActive(true);
    Click(map.StartBattleBtn);
    EXPECT_TRUE(game.DialogShown());
    EXPECT_EQ(game.DialogText(), "请先选择关卡！");
    EXPECT_FALSE(map.RewardPage->ActiveSelf());
}

TEST_F(LevelWindowsTest, DailyCellsShowDifficultyAndEntries) {
    ASSERT_TRUE(Enter());
    auto& player = *Global::player();
    for (const auto& [level, difficulty] :
         std::vector<std::pair<int64_t, int32_t>>{{9, 1}, {10, 2}, {25, 3}}) {
        player.SetLevel(level);
        EXPECT_EQ(EverydayLevelItemView::Difficulty(), difficulty) << level;
    }
    player.SetLevel(12);
    UI_Map& map = Map();
    EverydayLevelItemView& coins = Dungeon(map, "CoinDungeon");
    coins.SetData();
    EXPECT_EQ(coins.LimitTime_Tmp->text, "2/2");
    EXPECT_EQ(coins.LimitTime_Tmp->color, kRed);
    EXPECT_EQ(coins.Difficult_Tmp->text, "难度:2");
    player.dungeons->SetMaterial_count(0);
    EverydayLevelItemView& materials = Dungeon(map, "MaterialDungeon");
    materials.SetData();
    EXPECT_EQ(materials.LimitTime_Tmp->text, "0/2");
    EXPECT_EQ(materials.LimitTime_Tmp->color, platform::Color::White());
    Click(materials.Battle_Btn);
    EXPECT_EQ(game.Toasts().back(), "今日进入次数为0!");
    // With entries left the cell starts the dungeon at the player's difficulty.
    Click(coins.Battle_Btn);
    ASSERT_TRUE(BattleBuilt());
    EXPECT_TRUE(Shown<UI_Game>());
}

TEST_F(LevelWindowsTest, TheHudCountsBondsAndKeepsTheSpeed) {
    ASSERT_TRUE(Enter());
    NormolLevel::Create(Global::tables().TBLevel.Get(1))->Start();
    ASSERT_TRUE(BattleBuilt());
    UI_Game& hud = *UIComponent::GetPanel<UI_Game>();
    // Roles 1001 (bonds 8 and 2) and 1003 (bond 2).
    std::vector<std::pair<std::string, int>> lines;
    for (platform::SceneObject* child : hud.fetterOri->Children()) {
        auto* line = child->GetComponent<FetterItem>();
        int marks = 0;
        for (const auto& mark : line->levels) marks += mark->GetSceneObject().ActiveSelf() ? 1 : 0;
        lines.emplace_back(line->FetterName_Text->text, marks);
    }
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{
                         {"血契", 2}, {"火焰", 0}, {"铁壁", 1}, {"精准", 0}, {"神速", 0}, {"暴怒", 0}}));
    EXPECT_EQ(hud.FetterLevelDic[FetterType::血契], 2);
    ASSERT_EQ(hud.roleInfoList.size(), 2u);
    EXPECT_EQ(hud.roleInfoList[0]->FindChild("Level_Text")->GetComponent<platform::ui::Text>()->text,
              "Lv.60");
    EXPECT_EQ(hud.roleInfoList[1]->FindChild("Name_Text")->GetComponent<platform::ui::Text>()->text, "米拉");

    Click(hud.Speed3Btn);
    auto color = [](const UI_Game::ButtonRef& button) {
        return button->GetSceneObject().GetComponent<platform::ui::Image>()->color;
    };
    EXPECT_EQ(game.scene.engine->Time().TimeScale(), 3);
    EXPECT_EQ(color(hud.Speed3Btn), (platform::Color{49.0f / 255, 1, 186.0f / 255, 1}));
    EXPECT_EQ(color(hud.Speed1Btn), platform::Color::White());
    EXPECT_EQ(color(hud.Speed2Btn), platform::Color::White());
    // The next battle starts at the chosen speed.
    game.scene.engine->Time().SetTimeScale(1);
    NormolLevel::Create(Global::tables().TBLevel.Get(0))->Start();
    ASSERT_TRUE(Frames(20, [&] { return game.scene.engine->Time().TimeScale() == 3; }));

    // Back to the lobby: no result, no dialog; the level's handler stays registered.
    Click(hud.ReturnMainScene_Button);
    game.Turn();
    EXPECT_EQ(game.scene.engine->Scenes().ActiveSceneName(), "Lobby");
    EXPECT_TRUE(Shown<UI_Main>());
    EXPECT_TRUE(GameManager::I()->GamePause);
    EXPECT_FALSE(game.DialogShown());
    // The abandoned level still handles its "GameEnd".
    EndBattle(true);
    ASSERT_TRUE(game.Until([&] { return Sent(289).size() == 1; }));
    EXPECT_EQ(Sent(289)[0], std::vector<int32_t>{0});
}

TEST_F(LevelWindowsTest, ResultCardsAndTheRepeatCountdown) {
    ASSERT_TRUE(Enter());
    auto& player = *Global::player();
    auto open = [&](WinType type) {
        auto arg = std::make_shared<UIWinArg>();
        arg->Type = type;
        arg->GetCoins = 1000;
        arg->GetDiamonds = 3;
        arg->EquipIds = std::vector<int32_t>{5002};
        Net::System::MyDictionary<int32_t, int32_t> props;
        props.Add(1055, 0);
        props.Add(1033, 2);
        arg->Props = props;
        UIComponent::CloseAllUIAndOpen<UI_Win>(arg);
        game.Turn();
        return Cards(UIComponent::GetPanel<UI_Win>()->RewardOri);
    };
    // Role 1010 raises a boss result's currencies by half, truncated; a count of 0 gives no card.
    EXPECT_EQ(open(WinType::Boss), (std::vector<std::string>{"1000", "3", "equip Lv10", "2"}));
    ASSERT_TRUE(game.Until([&] { return player.task_data[1003]->State() != 0; }));
    auto role = std::make_shared<Ashgrove::RoleData>();
    role->SetRid(1010);
    player.roles_data.Set(1010, role);
    EXPECT_EQ(open(WinType::Boss), (std::vector<std::string>{"1500", "4", "equip Lv10", "2"}));
    EXPECT_EQ(open(WinType::Normal), (std::vector<std::string>{"1000", "3", "equip Lv10", "2"}));
    UI_Win& win = *UIComponent::GetPanel<UI_Win>();
    EXPECT_EQ(win.Tex_TotalDamage->text, "本局造成伤害:" + std::to_string(GameManager::I()->TotalDamage));
    // Every opening asks for task 1003; only the first, while it runs, sends the request.
    game.Turn();
    EXPECT_EQ(Sent(306), (std::vector<std::vector<int32_t>>{{1003}}));

    // "Repeat" on: 2, 1, 0 a second each at time scale 1, then the selected level starts again.
    game.scene.engine->Settings().SetInt(UI_Win::kRepeatKey, 1);
    UI_Map& map = *UIComponent::OpenUI<UI_Map>();
    map.SelectLevel(Global::tables().TBLevel.Get(0));
    game.scene.engine->Time().SetTimeScale(3);
    open(WinType::Boss);
    EXPECT_EQ(win.RepeatText->text, "");
    open(WinType::Normal);
    EXPECT_EQ(game.scene.engine->Time().TimeScale(), 1);
    std::vector<std::string> shown;
    ASSERT_TRUE(Frames(200, [&] {
        if (shown.empty() || shown.back() != win.RepeatText->text) shown.push_back(win.RepeatText->text);
        return Shown<UI_Game>();
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"2秒后继续关卡挑战!", "1秒后继续关卡挑战!",
                                               "0秒后继续关卡挑战!", ""}));
    ASSERT_TRUE(BattleBuilt());
    EXPECT_EQ(GameManager::I()->enemy[0]->dataConfig->EntityId, 2001);

    // The back button stops the countdown: the level does not start.
    open(WinType::Normal);
    Click(win.CloseBtn);
    for (int i = 0; i < 200; ++i) game.Turn();
    EXPECT_TRUE(Shown<UI_Main>());
    EXPECT_FALSE(Shown<UI_Game>());
    EXPECT_EQ(game.scene.engine->Scenes().ActiveSceneName(), "Lobby");
}

}  // namespace
}  // namespace game::testing
