// The daily windows over the fixture with the clock set: the sign-in day turning at 06:00, the marks of
// the cycle, the single and the doubled sign-in with their local grants and the fixture's one sign-in a
// day; the task lists, their reward cells, states and a claim; the offline time capped at 12 hours, the
// rates of the offline level and a claim the fixture refuses.

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "LobbyScene.h"
#include "game/data/records/Records.h"
#include "game/shell/ProtoType.h"
#include "game/windows/UI_Offline.h"
#include "game/windows/UI_Sign.h"
#include "game/windows/UI_Task.h"
#include "platform/runtime/DateTime.h"

namespace game::testing {
namespace {

using platform::DateTime;
using platform::TimeSpan;
using platform::ui::WidgetDriver;

// Sets up a signed-in alice at noon on 28 December 2026 and drives the sign-in, task and offline
// windows against the fixture server. SetUp writes the extra tasks into the server's world and
// sets the clock before Enter, so the login already carries them. The tests then change the
// client's own player record or the clock, redraw, and read what the window shows. Requests are
// checked through the server's journal and grants through the player record. Since the clock
// stands still between SetNow calls, results can be compared exactly.
class DailyWindowsTest : public LobbyTest {
protected:
    // Gives an empty string when nothing has been shown, so a comparison fails normally instead of
    // reading the back of an empty list.
    std::string LastToast() {
        const auto shown = game.Toasts();
        return shown.empty() ? std::string() : shown.back();
    }
    // A main task 2001 rewarding 500 coins and 3 sweep tickets, beside the shipped tasks.
    GameStateScene::Configs TestConfigs() override {
        auto configs = ShippedConfigs();
        for (auto& asset : configs) {
            if (asset->name != "tbtask") continue;
            auto rows = nlohmann::json::parse(asset->text);
            // A pair whose first part is a number stays an array in nlohmann's initializer lists,
            // so props_dic becomes [[1055,3]] here and not an object, while the pairs with string
            // names form the row object.
            rows.push_back(
                {{"ID", 2001}, {"Desc", "主线"}, {"coin", 500}, {"diamond", 0}, {"props_dic", {{1055, 3}}}});
            // The pointer is replaced with a newly built asset, so the text of the old one is not
            // edited and other holders of it see no change. Name and path are kept, and only the
            // rows differ.
            asset = std::make_shared<platform::TextAsset>(
                platform::TextAsset{asset->name, asset->path, rows.dump()});
        }
        return configs;
    }
    void SetUp() override {
        LobbyTest::SetUp();
        // Tasks 1003 finished, 1002 claimed and 2001 running, beside alice's 1001.
        server->World().Change("alice",
                               [&](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
                                   // Pairs of task id and state. State 0 shows neither the claim
                                   // button nor the completed mark, 1 shows the button and 2 the
                                   // mark. The order of insertion matters too: 1003 goes in before
                                   // 1002, and the task list test relies on that order.
                                   for (auto [tid, state] : {std::pair{1003, 1}, {1002, 2}, {2001, 0}}) {
                                       auto task = std::make_shared<Ashgrove::TaskData>();
                                       task->SetId(server->World().NextRowId());
                                       task->SetUid(player.Uid());
                                       task->SetTid(tid);
                                       task->SetState(state);
                                       player.task_data.Add(tid, task);
                                   }
                               });
        // Noon lies well inside the sign-in day that began at 06:00, so tests that leave the clock
        // alone are far from its edge.
        SetNow(DateTime(2026, 12, 28, 12, 0, 0));
        ASSERT_TRUE(Enter());
        // Three separate sprites, because the reward test compares the coin cell's sprite with
        // entry 0 by pointer.
        for (int i = 0; i < 3; ++i)
            game.global->CurrencyIcons.push_back(std::make_shared<platform::Sprite>());
    }
    // The time goes in as UTC ticks, so the 06:00 edges tested here match only while the client
    // sees no offset between local time and UTC.
    void SetNow(DateTime now) { clock->SetUtcTicks(now.Ticks()); }
    // The button has no text of its own to read: its caption is the Text on its first child.
    static std::string Caption(UI_Sign& window) {
        return window.SignBtn->GetSceneObject().Child(0).GetComponent<platform::ui::Text>()->text;
    }
    // A prop the player does not own has no entry, which counts as 0, so callers can take
    // differences without checking for the first grant.
    static int32_t Held(int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Global::player()->props_data.TryGetValue(pid, stack) ? stack->Count() : 0;
    }
    static std::string TextOf(platform::SceneObject& cell, std::string_view path) {
        return cell.FindChild(path)->GetComponent<platform::ui::Text>()->text;
    }
};

TEST_F(DailyWindowsTest, TheSignInDayTurnsAtSixLocalTime) {
    struct Case {
        DateTime signedAt, now;
        bool isSigned;
    };
    // A sign-in day runs from 06:00 to 06:00, not from midnight. Signed on the 27th at 06:30, the
    // player is still signed at 05:59 on the 28th and no longer at 06:00. Signed on the 28th at
    // 05:00, the sign-in belongs to the day begun on the 27th, so it runs out an hour later
    // although the calendar date is the same.
    const Case cases[] = {
        {DateTime(2026, 12, 27, 6, 30, 0), DateTime(2026, 12, 28, 5, 59, 0), true},
        {DateTime(2026, 12, 27, 6, 30, 0), DateTime(2026, 12, 28, 6, 0, 0), false},
        {DateTime(2026, 12, 28, 5, 0, 0), DateTime(2026, 12, 28, 5, 59, 59), true},
        {DateTime(2026, 12, 28, 5, 0, 0), DateTime(2026, 12, 28, 6, 0, 0), false},
    };
    UI_Sign& window = Open<UI_Sign>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        Global::player()->SetSignin_time(c.signedAt);
        SetNow(c.now);
        // The record and the clock were changed behind the window's back, so it is redrawn before
        // its state is read.
        window.RefreshUI();
        EXPECT_EQ(window.isSign(), c.isSigned);
        EXPECT_EQ(Caption(window), c.isSigned ? "已签到" : "一键签到");
        // Only the signed cases are clicked, since a click on an unsigned day opens the
        // single-or-double dialog.
        if (c.isSigned) {
            ASSERT_TRUE(Click(window.SignBtn));
            EXPECT_EQ(LastToast(), "今日已经签到过了,请明日再来!");
            EXPECT_FALSE(game.DialogShown());
        }
    }
    // Lets any request that was wrongly sent reach the journal first; without the wait an empty
    // list would prove little.
    Settle();
    EXPECT_TRUE(Calls(Number(ProtoType::ReqSign)).empty());
}

TEST_F(DailyWindowsTest, TheMarksFollowTheCycleAndACompletedCycleStartsEmpty) {
    struct Case {
        int32_t index;
        bool signedToday;
        int shown;
    };
    UI_Sign& window = Open<UI_Sign>();
    // The index is the zero-based place of the last sign-in, so index + 1 marks show whether or
    // not today is signed: 2 gives 3, and 0 gives 1 even before today's sign-in. The exception is
    // a full cycle on a new day, where index 6 gives 7 marks while still signed and 0 once the day
    // has turned.
    for (const Case& c : {Case{2, true, 3}, Case{6, false, 0}, Case{6, true, 7}, Case{0, false, 1}}) {
        Global::player()->SetSign_index(c.index);
        // With the clock at noon on the 28th, 07:00 that day falls in the current sign-in day and
        // 07:00 on the 27th in the one before.
        Global::player()->SetSignin_time(c.signedToday ? DateTime(2026, 12, 28, 7, 0, 0)
                                                       : DateTime(2026, 12, 27, 7, 0, 0));
        window.RefreshUI();
        std::vector<bool> marks;
        for (auto& mark : window.SignList) marks.push_back(mark->ActiveSelf());
        // Comparing whole lists checks three things together: there are seven marks, the right
        // number is lit, and the lit ones come first without gaps.
        std::vector<bool> expected(7, false);
        for (int i = 0; i < c.shown; ++i) expected[static_cast<size_t>(i)] = true;
        EXPECT_EQ(marks, expected) << "index " << c.index << (c.signedToday ? " signed" : " not signed");
    }
}

TEST_F(DailyWindowsTest, SingleAndDoubledSignInsGrantTheirPropsOncePerDay) {
    UI_Sign& window = Open<UI_Sign>();
    // Amounts held before any sign-in; all later checks are differences from these, so alice's
    // starting stock does not matter.
    const int32_t sweeps = Held(1055), stones = Held(1061), others = Held(1062);
    ASSERT_TRUE(Click(window.SignBtn));
    EXPECT_EQ(game.DialogText(), "是否领取双倍签到奖励?");
    EXPECT_EQ(game.DialogTitle(), "");
    EXPECT_EQ(game.toasts->Dialog_Ok_Text->text, "确定");
    // Cancel does not abandon the sign-in: it takes the single reward and sends 0, where the
    // confirm button asks for the doubled one with 1.
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Cancel_Btn));
    ASSERT_TRUE(game.Until([&] { return Held(1055) == sweeps + 400; }));
    EXPECT_EQ(FirstValues(Number(ProtoType::ReqSign)), std::vector<int32_t>{0});
    EXPECT_EQ(Held(1061), stones + 5);
    EXPECT_EQ(Held(1062), others + 5);
    EXPECT_EQ(LastToast(), "签到成功!");
    // The server's pushed sign-in time marks the day as signed.
    ASSERT_TRUE(game.Until([&] { return Caption(window) == "已签到"; }));
    EXPECT_EQ(Global::player()->Sign_index(), 1);

    // The fixture grants one sign-in a day, whatever the client sends.
    window.ReqSignIn(1);
    ASSERT_TRUE(game.Until([&] { return LastToast() == "签到失败!"; }));
    EXPECT_EQ(Held(1055), sweeps + 400);

    // The first moment of the next sign-in day, so the button is offered again.
    SetNow(DateTime(2026, 12, 29, 6, 0, 0));
    window.RefreshUI();
    EXPECT_EQ(Caption(window), "一键签到");
    ASSERT_TRUE(Click(window.SignBtn));
    // The ad-free player is granted at once.
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn));
    // The total since the start: 400 from the single sign-in and 2 x 400 from the doubled one. The
    // refused request in between added nothing.
    ASSERT_TRUE(game.Until([&] { return Held(1055) == sweeps + 1200; }));
    // The journal keeps refused requests as well: 0 is the single sign-in, the first 1 the refused
    // direct call, the second 1 the doubled sign-in. The index below moved only for the two that
    // were granted.
    EXPECT_EQ(FirstValues(Number(ProtoType::ReqSign)), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(Global::player()->Sign_index(), 2);
}

TEST_F(DailyWindowsTest, TasksAreListedByKindWithTheirRewardsAndStates) {
    UI_Task& window = Open<UI_Task>();
    game.Turn();
    ASSERT_EQ(window.EveryOri->ChildCount(), 3u);
    ASSERT_EQ(window.MainOri->ChildCount(), 1u);
    std::vector<std::string> daily;
    for (auto* cell : window.EveryOri->Children()) daily.push_back(TextOf(*cell, "desc_Text"));
    EXPECT_EQ(daily, (std::vector<std::string>{"登录游戏", "完成一次战斗", "在线5分钟"}));

    platform::SceneObject& main = window.MainOri->Child(0);
    EXPECT_EQ(TextOf(main, "desc_Text"), "主线");
    EXPECT_FALSE(main.FindChild("accomplish_Button")->ActiveSelf());
    EXPECT_FALSE(main.FindChild("CompletedGO")->ActiveSelf());
    platform::SceneObject& rewards = *main.FindChild("rewardList_trans");
    // One cell each for coins, diamonds and the prop, in that order. A currency of 0 still takes a
    // cell, and currencies show the bare number while props get an "x" in front.
    ASSERT_EQ(rewards.ChildCount(), 3u);
    EXPECT_EQ(TextOf(rewards.Child(0), "number_Text"), "500");
    EXPECT_EQ(rewards.Child(0).FindChild("icon")->GetComponent<platform::ui::Image>()->sprite,
              game.global->CurrencyIcons.at(0));
    EXPECT_EQ(TextOf(rewards.Child(1), "number_Text"), "0");
    EXPECT_EQ(TextOf(rewards.Child(2), "number_Text"), "x3");

    // Cells follow the order in which the tasks were added, not their ids: 1001, then 1003
    // (finished), then 1002 (claimed). The claim below confirms it by sending 1003 for the cell at
    // place 1.
    platform::SceneObject& finished = window.EveryOri->Child(1);
    platform::SceneObject& claimed = window.EveryOri->Child(2);
    EXPECT_TRUE(finished.FindChild("accomplish_Button")->ActiveSelf());
    EXPECT_FALSE(finished.FindChild("CompletedGO")->ActiveSelf());
    EXPECT_FALSE(claimed.FindChild("accomplish_Button")->ActiveSelf());
    EXPECT_TRUE(claimed.FindChild("CompletedGO")->ActiveSelf());

    const int64_t coins = Global::player()->Coin();
    const int32_t sweeps = Held(1055);
    ASSERT_TRUE(WidgetDriver::Click(finished, "accomplish_Button"));
    // Waits for the prop and the coins together, so the checks that follow start only when the
    // whole reward is in the record.
    ASSERT_TRUE(
        game.Until([&] { return Held(1055) == sweeps + 100 && Global::player()->Coin() == coins + 2000; }));
    EXPECT_EQ(FirstValues(Number(ProtoType::GetTaskReward)), std::vector<int32_t>{1003});
    game.Turn();
    ASSERT_EQ(window.EveryOri->ChildCount(), 3u);
    // The cell is looked up again instead of through the earlier reference, which may belong to
    // the list as drawn before the claim. It keeps its place and only its state has changed.
    EXPECT_FALSE(window.EveryOri->Child(1).FindChild("accomplish_Button")->ActiveSelf());
    EXPECT_TRUE(window.EveryOri->Child(1).FindChild("CompletedGO")->ActiveSelf());
}

TEST_F(DailyWindowsTest, OfflineTimeIsCappedAndARefusedClaimChangesNothing) {
    auto& offline = *Global::player()->offline_data;
    const DateTime now(2026, 12, 28, 12, 0, 0);
    // 13 hours away is one hour over the cap, so the window must show exactly 12:00:00.
    offline.SetLasttime(now - TimeSpan(13, 0, 0));
    UI_Offline& window = Open<UI_Offline>();
    game.Turn();
    EXPECT_EQ(window.AccumulateTime_text->text, "已累计:12:00:00");
    // No redraw is asked for here: one turn is enough for the window to pick up the new time.
    // 1:02:03 is under the cap and shows unchanged, with each part padded to two digits.
    offline.SetLasttime(now - TimeSpan(1, 2, 3));
    game.Turn();
    EXPECT_EQ(window.AccumulateTime_text->text, "已累计:01:02:03");

    // The expected rates are read from the row of level 4, so the test follows the table when its
    // numbers are tuned.
    const auto& grade = Global::tables().TBGrade[4];
    EXPECT_EQ(window.Battle_Level_Text->text, "等级:4");
    EXPECT_EQ(window.CoinProductSpeed_Text->text, "生产速度:" + std::to_string(grade->OfflineCoin()) + "/h");
    EXPECT_EQ(window.DiamondSpeed_Text->text, "生产速度:" + std::to_string(grade->OfflineDiamond()) + "/h");
    EXPECT_EQ(window.ExpballProductSpeed_Text->text,
              "生产速度:" + std::to_string(grade->OfflineExpball()) + "/h");
    EXPECT_EQ(window.BreakProductSpeed_Text->text,
              "生产速度:" + std::to_string(grade->OfflineBreak()) + "/h");

    ASSERT_TRUE(Click(window.Ads_Receive_button));
    // A granted claim moves the last time up to the present, which is why the accumulated time
    // then reads zero.
    ASSERT_TRUE(game.Until([&] { return offline.Lasttime() == now; }));
    EXPECT_EQ(LastToast(), "奖励领取成功!");
    game.Turn();
    EXPECT_EQ(window.AccumulateTime_text->text, "已累计:00:00:00");

    // The fixture's own claim time is now: a second claim has nothing accumulated.
    const DateTime marker = now - TimeSpan(2, 0, 0);
    offline.SetLasttime(marker);
    const size_t toasts = game.Toasts().size();
    ASSERT_TRUE(Click(window.Receive_button));
    // The journal still holds the first claim, so the second is in when there are two.
    ASSERT_TRUE(game.Until([&] { return Calls(Number(ProtoType::ReqGetOfflineReward)).size() == 2; }));
    Settle();
    EXPECT_EQ(offline.Lasttime(), marker);
    EXPECT_EQ(game.Toasts().size(), toasts);
    auto calls = Calls(Number(ProtoType::ReqGetOfflineReward));
    // The one value sent tells the buttons apart: true from the advertisement button, false from
    // the plain one.
    EXPECT_TRUE(calls.at(0).values.at(0).Get<bool>());
    EXPECT_FALSE(calls.at(1).values.at(0).Get<bool>());
}

}  // namespace
}  // namespace game::testing
