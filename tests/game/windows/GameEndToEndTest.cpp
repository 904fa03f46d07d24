// The game end to end against the fixture over loopback, one seed and fixed frames: boot, store and
// server sign-in, the lobby, the level map, a battle fought to its end and its result; from the same
// start the repeat, a defeat, the coin dungeon, a boss and a tower tier (started as the boss and tower
// windows' buttons will start them).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSession.h"
#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/levels/BoosLevel.h"
#include "game/shell/levels/UndergroundLevel.h"
#include "game/shell/ui/TrophyItem.h"
#include "game/windows/FetterItem.h"
#include "game/windows/LevelItemViews.h"
#include "game/windows/UI_Game.h"
#include "game/windows/UI_Main.h"
#include "game/windows/UI_Map.h"

namespace game::testing {
namespace {

using SrcFramework::GameManager;

// Frames of 0.02 s a battle may take: ten minutes of game time.
constexpr int kBattleFrames = 30000;

// Plays whole sessions of the game against a fixture server in the same process and checks the
// outcome on both sides: the windows and player of the client, and the journal and world of the
// server. Start brings an account to the lobby, StartLevel goes through the map into a battle,
// RunToEnd fights it out and Cards reads the rewards. They build on each other in that order,
// since each needs the window that the step before left open. RunToEnd stops at victory and defeat
// alike, so a test must assert next which of the two it got.
class GameEndToEndTest : public GameSession {
public:
    // Boot, sign-in and the lobby.
    void Start(const std::string& openid, const std::string& name) {
        Boot();
        ASSERT_TRUE(Shown<UI_Login>());
        ASSERT_TRUE(SignIn(openid, name));
        ASSERT_TRUE(EnterLobby());
        ASSERT_TRUE(Shown<UI_Main>());
    }
    UI_Map& OpenMap() {
        // EXPECT, since ASSERT cannot be used in a function that returns a value; the main window
        // must be open when this is called.
        EXPECT_TRUE(Click(UIComponent::GetPanel<UI_Main>()->Btn_Level));
        EXPECT_TRUE(Shown<UI_Map>());
        return *UIComponent::GetPanel<UI_Map>();
    }
    // The map's cell of level `id`, its reward page and the start button.
    void StartLevel(int32_t id) {
        UI_Map& map = OpenMap();
        // The level's id is also its index in the list, and its cell has to be scrolled into view
        // before it can be looked up and clicked.
        map.normalLevelView->ScrollToGroup(id);
        platform::SceneObject* cell = map.normalLevelView->ShownItem(id);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(Click(cell->GetComponent<NormalLevelItemView>()->Battle_Btn));
        ASSERT_TRUE(Click(map.StartBattleBtn));
        ASSERT_TRUE(Frames(20, [&] { return Shown<UI_Game>(); }));
    }
    // Frames until the result window or a dialog shows.
    bool RunToEnd() {
        // Until turns a frame before it tests, so the second part with its constant true adds one
        // frame after the end was seen.
        return Frames(kBattleFrames, [&] { return Shown<UI_Win>() || DialogShown(); }) &&
               Until([] { return true; });
    }
    std::vector<std::string> Cards() {
        std::vector<std::string> cards;
        for (platform::SceneObject* child : UIComponent::GetPanel<UI_Win>()->RewardOri->Children()) {
            auto* card = child->GetComponent<TrophyItem>();
            const bool equip = card->LevelTmp->GetSceneObject().ActiveSelf();
            cards.push_back(equip ? "equip " + card->LevelTmp->text : card->NumTmp->text);
        }
        return cards;
    }
    size_t IndexOf(uint16_t number, std::vector<int32_t> values) {
        // Number and int values must both match exactly. A request not found yields the size of
        // the list, which sorts behind each one found, so an order check also needs its later
        // request to be asserted on its own.
        const auto all = Requests();
        const auto found = std::find(all.begin(), all.end(), std::make_pair(number, values));
        return static_cast<size_t>(found - all.begin());
    }
    std::vector<int32_t> Ids(const std::vector<platform::Handle<SrcFramework::GameEntity>>& side) {
        std::vector<int32_t> ids;
        // An empty slot becomes 0, so the list keeps the positions: two roles in four slots read
        // 1001, 1003, 0, 0.
        for (const auto& slot : side) ids.push_back(slot ? slot->dataConfig->EntityId : 0);
        return ids;
    }
};

TEST_F(GameEndToEndTest, FromBootToAMainLineVictory) {
    Boot();
    EXPECT_EQ(Global::tables().TBLevel.DataList().size(), 6u);
    ASSERT_TRUE(Shown<UI_Login>());
    ASSERT_TRUE(SignIn("hero", "Hero"));
    const auto& player = *Global::player();
    EXPECT_EQ(player.roles_data.Count(), 2);
    EXPECT_EQ(player.level_data->Level_id(), 1);
    ASSERT_TRUE(EnterLobby());
    ASSERT_TRUE(Shown<UI_Main>());
    // The request reaches the journal by the server's threads, so it is awaited before its values
    // are read.
    ASSERT_TRUE(Until([&] { return !Sent(306).empty(); }));
    EXPECT_EQ(Sent(306)[0], std::vector<int32_t>{1001});
    const auto& formation = RoleManager::I()->roleList_Battle;
    EXPECT_EQ(formation[0]->EntityId, 1001);
    EXPECT_EQ(formation[1]->EntityId, 1003);

    StartLevel(1);
    EXPECT_EQ(engine->Scenes().ActiveSceneName(), "Game");
    UI_Game& hud = *UIComponent::GetPanel<UI_Game>();
    EXPECT_EQ(hud.FetterLevelDic[FetterType::血契], 2);
    EXPECT_EQ(hud.FetterLevelDic[FetterType::铁壁], 1);
    ASSERT_TRUE(Frames(50, [] { return GameManager::I()->enemy[0] != nullptr; }));
    EXPECT_EQ(Ids(GameManager::I()->player), (std::vector<int32_t>{1001, 1003, 0, 0}));
    EXPECT_EQ(Ids(GameManager::I()->enemy), (std::vector<int32_t>{2001, 2002, 2001, 0}));
    // The slide, then the opening skills of both roles.
    ASSERT_TRUE(
        Frames(400, [&] { return engine.ConsoleLines().Count(platform::LogLevel::Info, "释放技能:") >= 2; }));

    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(Shown<UI_Win>());
    EXPECT_LT(IndexOf(306, {10002}), IndexOf(289, {1}));
    EXPECT_EQ(Sent(289), (std::vector<std::vector<int32_t>>{{1}}));
    Turn();
    EXPECT_EQ(Cards(), (std::vector<std::string>{"800", "60", "150", "equip Lv1", "5"}));
    UI_Win& win = *UIComponent::GetPanel<UI_Win>();
    // The damage is not fixed in the test, so the text is compared with the battle's own total,
    // and the next check rules out a match on zero.
    EXPECT_EQ(win.Tex_TotalDamage->text, "本局造成伤害:" + std::to_string(GameManager::I()->TotalDamage));
    EXPECT_GT(GameManager::I()->TotalDamage, 0);
    ASSERT_TRUE(Until([&] { return Columns().size() == 2 && Sent(306).size() >= 3; }));
    EXPECT_EQ(Columns(), (std::vector<std::pair<int32_t, int32_t>>{{9096, 2}, {10096, 2}}));
    EXPECT_NE(std::find(Sent(306).begin(), Sent(306).end(), std::vector<int32_t>{1003}), Sent(306).end());
    // The fixture's pushes brought the dropped equipment and props.
    EXPECT_EQ(player.props_data[1055]->Count(), 5);
    EXPECT_EQ(player.equips_data_inbag.Count(), 1);
    EXPECT_EQ(server->World().Snapshot("hero")->level_data->Level_id(), 2);
}

TEST_F(GameEndToEndTest, RepeatStartsTheLevelAgainAfterTheCountdown) {
    // Set before the boot, so the choice is there when the first result opens.
    engine->Settings().SetInt(UI_Win::kRepeatKey, 1);
    Start("hero", "Hero");
    StartLevel(1);
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(Shown<UI_Win>());
    UI_Win& win = *UIComponent::GetPanel<UI_Win>();
    EXPECT_EQ(win.RepeatText->text, "2秒后继续关卡挑战!");
    // Two seconds are 100 frames of 0.02 s; 200 leave room. The new battle has to replace the
    // result first, or the next RunToEnd would stop at once on the old window.
    ASSERT_TRUE(Frames(200, [&] { return Shown<UI_Game>(); }));
    ASSERT_TRUE(Frames(50, [] {
        return GameManager::I()->enemy[0] != nullptr && !GameManager::I()->enemy[0]->dataConfig->Name.empty();
    }));
    EXPECT_EQ(Ids(GameManager::I()->enemy), (std::vector<int32_t>{2001, 2002, 2001, 0}));
    // The second victory is a replay: no diamonds, no further progress.
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Sent(289), (std::vector<std::vector<int32_t>>{{1}, {1}}));
    Turn();
    EXPECT_EQ(Cards(), (std::vector<std::string>{"800", "150", "equip Lv1", "5"}));
    EXPECT_EQ(Global::player()->level_data->Level_id(), 2);
}

TEST_F(GameEndToEndTest, AWeakPlayerLosesAndGoesBackToTheLobby) {
    Start("weak", "Weak");
    StartLevel(5);
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(), "战斗失败, 请提高角色战斗力后在进行尝试!");
    // A lost battle must not report a victory: no 289 goes out.
    EXPECT_TRUE(Sent(289).empty());
    ASSERT_TRUE(Click(PopMessageMananger::I()->Dialog_Ok_Btn));
    Turn();
    EXPECT_EQ(engine->Scenes().ActiveSceneName(), "Lobby");
    EXPECT_TRUE(Shown<UI_Main>());
    EXPECT_EQ(engine->Time().TimeScale(), 1);
}

TEST_F(GameEndToEndTest, TheCoinDungeon) {
    Start("hero", "Hero");
    UI_Map& map = OpenMap();
    auto* coins =
        map.GetSceneObject().FindChild("DungeonPage/CoinDungeon")->GetComponent<EverydayLevelItemView>();
    ASSERT_TRUE(Click(coins->Battle_Btn));
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(Shown<UI_Win>());
    // Account level 12: difficulty 2.
    EXPECT_EQ(Sent(316), (std::vector<std::vector<int32_t>>{{0, 2}}));
    Turn();
    EXPECT_EQ(Cards(), std::vector<std::string>{"20000"});
    EXPECT_EQ(Global::player()->dungeons->Coin_count(), 1);
    // The client counts the entry at once; the server learns of it by a column change, which has
    // to be awaited.
    ASSERT_TRUE(Until([&] { return server->World().Snapshot("hero")->dungeons->Coin_count() == 1; }));
}

TEST_F(GameEndToEndTest, ABossAsItsChallengeButtonStartsIt) {
    Start("hero", "Hero");
    auto& player = *Global::player();
    const auto boss = Global::tables().TBBoos.Get(3000);
    // One piece is spent by the win, and the check after it wants one left, so the account has to
    // start with two.
    ASSERT_GE(player.props_data[boss->ReqMatID()]->Count(), 1);
    BoosLevel::Create(boss)->Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(Shown<UI_Win>());
    EXPECT_EQ(Sent(290), (std::vector<std::vector<int32_t>>{{3000}}));
    EXPECT_EQ(player.props_data[boss->ReqMatID()]->Count(), 1);
    EXPECT_EQ(player.level_data->Boos_id(), 1);
    ASSERT_TRUE(Until([&] { return server->World().Snapshot("hero")->level_data->Boos_id() == 1; }));
}

TEST_F(GameEndToEndTest, ATowerTierAsItsFloorStartsIt) {
    Start("hero", "Hero");
    auto& player = *Global::player();
    ASSERT_GE(player.props_data[UndergroundLevel::kTicket]->Count(), 1);
    // The next tier follows the cleared ones: with none cleared this is tier 1, the value that 291
    // carries.
    UndergroundLevel::Create(player.Tier_num() + 1)->Start();
    ASSERT_TRUE(RunToEnd());
    // The dialog's text names the cause if the battle was lost or ran out of time.
    ASSERT_TRUE(Shown<UI_Win>()) << DialogText();
    EXPECT_EQ(Sent(291), (std::vector<std::vector<int32_t>>{{1}}));
    EXPECT_EQ(player.props_data[UndergroundLevel::kTicket]->Count(), 1);
    EXPECT_EQ(player.Tier_num(), 1);
    // The tier is not among the column changes the client sends, so there is no later change to
    // wait for.
    EXPECT_EQ(server->World().Snapshot("hero")->Tier_num(), 1);
}

}  // namespace
}  // namespace game::testing
