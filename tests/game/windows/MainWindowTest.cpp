// The main lobby window over the fixture: the header and its five events, the career choice on every
// open while no role is held, the two login tasks on the moved game clock, the formation and level
// gates, and the nickname and player-data windows.

#include <gtest/gtest.h>

#include "LobbyScene.h"
#include "game/data/constants/IntExtension.h"
#include "game/data/records/Records.h"
#include "game/shell/EventComponent.h"
#include "game/shell/RoleManager.h"
#include "game/windows/UI_Boos.h"
#include "game/windows/UI_CDKEY.h"
#include "game/windows/UI_CareerSelect.h"
#include "game/windows/UI_Main.h"
#include "game/windows/UI_Map.h"
#include "game/windows/UI_Nick.h"
#include "game/windows/UI_PlayerData.h"
#include "game/windows/UI_Shop.h"
#include "game/windows/UI_Underground.h"

namespace game::testing {
namespace {

using platform::ui::WidgetDriver;
using SrcFramework::Runtime::Component::EventComponent;

// Each test starts logged in as the default player, with the battle records pointing at that
// player. Tests then change the local player record directly, and a window shows such a change
// only once an event, a click or a new opening makes it redraw.
class MainWindowTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ASSERT_TRUE(Enter());
    }
    // Roles 8 and 9 at level 4, wearing nothing; the first `battle` of them hold formation slots 0 and 1.
    void Formation(int battle) {
        // With battle = 1, role 8 gets state 1 and position 0, while role 9 gets state 0 and
        // position -1. With 2, role 9 fights at position 1.
        auto& player = *Global::player();
        for (int16_t rid : {8, 9}) {
            auto data = std::make_shared<Ashgrove::RoleData>();
            data->SetRid(rid);
            data->SetLevel(4);
            const bool fights = rid - 8 < battle;
            data->SetState(fights ? 1 : 0);
            data->SetPos(fights ? rid - 8 : -1);
            player.roles_data.Set(rid, data);
        }
        // Both role lists are emptied before Init, so a second call within one test does not start
        // from the roles of the first.
        auto* roles = RoleManager::I();
        roles->roleList_InBag.clear();
        roles->roleList_Battle = {};
        roles->Init();
    }
};

// The coin text serves as the probe for the whole header: each of the five events must refresh it,
// even those named after another field.
TEST_F(MainWindowTest, TheHeaderRedrawsOnItsFiveEventsOnly) {
    auto& player = *Global::player();
    player.SetLevel(0);
    player.SetExp(0);
    UI_Main& main = Open<UI_Main>();
    EXPECT_EQ(main.NickTmp->text, "Alice");
    EXPECT_FALSE(main.NickTmp->richText);
    EXPECT_EQ(main.ExpTmp->text, "0/200");
    EXPECT_EQ(main.Slider_Exp->MaxValue(), 200.0f);
    EXPECT_EQ(main.CoinTmp->text, IntExtension::ToCurrency(int64_t{500}));

    const char* events[] = {"USERINFO_EXP", "USERINFO_LEVEL", "USERINFO_COIN", "USERINFO_DIAMOND",
                            "USERINFO_NICK"};
    for (int64_t i = 0; i < 5; ++i) {
        // A different amount each round makes a stale text visible. In round 0 the unrelated event
        // must leave the 500 coins on show, and in round 1 the text of 1000, until the listed
        // event follows.
        player.SetCoin(1000 + i);
        EventComponent::Trigger("USERINFO_EXPBALL");
        EXPECT_NE(main.CoinTmp->text, IntExtension::ToCurrency(1000 + i));
        EventComponent::Trigger(events[i]);
        EXPECT_EQ(main.CoinTmp->text, IntExtension::ToCurrency(1000 + i)) << events[i];
    }
    // A level without a grade row: the rest of the header still draws, logged once.
    player.SetLevel(100000);
    // The tags must come out as literal characters, since the label has rich text off.
    player.SetNick(std::string("<b>x</b>"));
    EventComponent::Trigger("USERINFO_LEVEL");
    EventComponent::Trigger("USERINFO_LEVEL");
    EXPECT_EQ(main.LevelTmp->text, "100000");
    EXPECT_EQ(main.NickTmp->VisibleText(), "<b>x</b>");
    // Two redraws at the gradeless level leave one warning, so the count also proves that the
    // second redraw did not log again.
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Warning, "No grade row"), 1u);
}

TEST_F(MainWindowTest, TheLoginTasksRunAtOnceAndAfterFiveMinutesOfGameTime) {
    // The second task has to be in the record before the window opens, because opening starts the
    // timed work.
    auto second = std::make_shared<Ashgrove::TaskData>();
    second->SetTid(1002);
    Global::player()->task_data.Set(1002, second);
    Open<UI_Main>();
    const double opened = game.scene.engine->Time().Time();
    EXPECT_FALSE(RoleManager::I()->allRoles.empty());
    // The first request may take several frames to reach the journal, and game time runs on
    // meanwhile; the next step subtracts that time.
    ASSERT_TRUE(game.Until([&] { return FirstValues(306) == std::vector<int32_t>{1001}; }));
    // To a second before the five minutes, however much game time the wait for the reply took.
    game.scene.engine.RunFrames(static_cast<int>(299 - (game.scene.engine->Time().Time() - opened)), 1.0f);
    // These turns let a request sent too early arrive; without them the check could pass merely
    // because the journal was still behind.
    Settle();
    EXPECT_EQ(FirstValues(306), std::vector<int32_t>{1001});
    // If the wait took 0.4 s, 298 whole frames were run, which puts the clock at 298.4 s; two more
    // bring it to 300.4 s, past the five minutes.
    game.scene.engine.RunFrames(2, 1.0f);
    ASSERT_TRUE(game.Until([&] { return FirstValues(306) == std::vector<int32_t>({1001, 1002}); }));
    // Reopening is not creating: the work does not run again.
    Open<UI_Main>();
    // Another 301 s would be enough for a restarted timer to fire, so a third call would show
    // here.
    game.scene.engine.RunFrames(301, 1.0f);
    Settle();
    EXPECT_EQ(Calls(306).size(), 2u);
}

TEST_F(MainWindowTest, TheCareerChoiceOpensOnEveryOpenUntilARoleIsHeld) {
    Global::player()->roles_data.Clear();
    UI_Main& main = Open<UI_Main>();
    EXPECT_TRUE(Shown<UI_CareerSelect>());
    // The window is closed first, so that finding it shown after the click proves a new opening.
    SrcFramework::Runtime::Component::UIComponent::CloseUI<UI_CareerSelect>();
    ASSERT_TRUE(Click(main.Btn_MainPage));
    EXPECT_TRUE(Shown<UI_CareerSelect>());
    SrcFramework::Runtime::Component::UIComponent::CloseUI<UI_CareerSelect>();
    auto role = std::make_shared<Ashgrove::RoleData>();
    role->SetRid(1000);
    Global::player()->roles_data.Add(1000, role);
    ASSERT_TRUE(Click(main.Btn_MainPage));
    EXPECT_FALSE(Shown<UI_CareerSelect>());
    // Every open also redraws the task dot: a finished task waits to be claimed.
    EXPECT_FALSE(main.Btn_Task->GetSceneObject().FindChild("RedPoint")->ActiveSelf());
    // Changing the state alone is not what the test relies on: the click reopens the main window,
    // which redraws the dot.
    Global::player()->task_data[1001]->SetState(1);
    ASSERT_TRUE(Click(main.Btn_MainPage));
    EXPECT_TRUE(main.Btn_Task->GetSceneObject().FindChild("RedPoint")->ActiveSelf());
}

TEST_F(MainWindowTest, TheLevelAndUndergroundGates) {
    UI_Main& main = Open<UI_Main>();
    // Level 10 is also below the underground's limit, yet both toasts name the missing role, so
    // the formation is checked before the level.
    Global::player()->SetLevel(10);
    ASSERT_TRUE(Click(main.Btn_Underground));
    ASSERT_TRUE(Click(main.Btn_Level));
    EXPECT_EQ(game.Toasts(), (std::vector<std::string>{"请先在角色背包中选择至少1名角色出战",
                                                       "请先在角色背包中选择至少1名角色出战"}));
    EXPECT_FALSE(Shown<UI_Map>());
    Formation(1);
    ASSERT_TRUE(Click(main.Btn_Level));
    EXPECT_TRUE(Shown<UI_Map>());
    // 49 and 50 are the two sides of the limit; role 8 still fights, so only the level decides.
    Global::player()->SetLevel(49);
    ASSERT_TRUE(Click(main.Btn_Underground));
    EXPECT_FALSE(Shown<UI_Underground>());
    EXPECT_EQ(game.Toasts().back(), "地下城将在50级开放玩法!");
    Global::player()->SetLevel(50);
    ASSERT_TRUE(Click(main.Btn_Underground));
    EXPECT_TRUE(Shown<UI_Underground>());
    // Every other button opens its window, the bare ones included.
    ASSERT_TRUE(Click(main.Btn_Boss));
    EXPECT_TRUE(Shown<UI_Boos>());
    ASSERT_TRUE(Click(main.Btn_Shop));
    EXPECT_TRUE(Shown<UI_Shop>());
}

TEST_F(MainWindowTest, TheNicknameWindowRefusesOnlyTheEmptyText) {
    UI_Nick& nick = Open<UI_Nick>();
    ASSERT_TRUE(WidgetDriver::Type(*nick.inputNick, ""));
    ASSERT_TRUE(Click(nick.confirmBtn));
    EXPECT_EQ(game.Toasts(), std::vector<std::string>{"请输入昵称"});
    EXPECT_TRUE(Shown<UI_Nick>());
    EXPECT_FALSE(Shown<UI_Main>());

    // A single space passes: the text is neither trimmed nor treated as empty, and the record
    // keeps it as typed.
    ASSERT_TRUE(WidgetDriver::Type(*nick.inputNick, " "));
    ASSERT_TRUE(Click(nick.confirmBtn));
    EXPECT_FALSE(Shown<UI_Nick>());
    EXPECT_TRUE(Shown<UI_Main>());
    ASSERT_TRUE(
        game.Until([&] { return !server->Journal().Of(fixture::FixtureJournal::Kind::Column).empty(); }));
    const auto column = server->Journal().Of(fixture::FixtureJournal::Kind::Column).front();
    EXPECT_EQ(column.number, 16098);
    EXPECT_EQ(Global::player()->Nick(), std::optional<std::string>(" "));
}

TEST_F(MainWindowTest, ThePlayerPowerTruncatesPerRoleBeforeTheSum) {
    // Level 4 in the panel data below matches the level given to the roles here.
    Formation(1);
    const int32_t one = UI_PlayerData::PlayerBattlePower();
    EXPECT_EQ(one, SrcFramework::PanelBattleScore(RoleManager::I()->roleList_Battle[0]->GetPanelData(4)));
    Formation(2);
    // Roles 8 and 9 have equal assets and levels, so the total is exactly double. If one score
    // were 10.6, cutting each first gives 20, while cutting the sum would give 21.
    EXPECT_EQ(UI_PlayerData::PlayerBattlePower(), 2 * one);
    UI_PlayerData& data = Open<UI_PlayerData>();
    EXPECT_EQ(data.Tex_BattleScore->text, "战斗力:" + IntExtension::ToCurrency(2 * one));
    EXPECT_EQ(data.Tex_Uid->text, "UID:20001");
    EXPECT_EQ(data.Tex_SignTime->text, "注册时间:2026-12-01 00:00:00");
}

}  // namespace
}  // namespace game::testing
