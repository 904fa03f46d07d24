// The boss window (selection, entry material, reward icons, challenge), its sweep panel against the
// fixture (gates, request 321, the result) and the tower window.

#include <gtest/gtest.h>

#include "BossScene.h"
#include "game/shell/UIComponent.h"
#include "game/shell/ui/TrophyItem.h"
#include "game/windows/BoosItemView.h"
#include "game/windows/SweepView.h"
#include "game/windows/UI_Boos.h"
#include "game/windows/UI_Underground.h"
#include "game/windows/UI_Win.h"

namespace game::testing {
namespace {

using platform::ui::WidgetDriver;
using SrcFramework::Runtime::Component::UIComponent;

// One sweep of boss 3000 costs 100 of kTicket and one of kMaterial, so three sweeps need 300 and
// 3.
constexpr int32_t kTicket = 1055;
constexpr int32_t kMaterial = 1057;

class BossWindowsTest : public BossTest {
protected:
    // The panel lives inside the window and survives closing and reopening it, so a test may keep
    // this reference across both.
    SweepView& Sweep(UI_Boos& window) { return *window.GetSceneObject().GetComponentInChildren<SweepView>(); }
    // The index must belong to a cell the list is showing, because the item is used without a null
    // check.
    BoosItemView& Cell(UI_Boos& window, int32_t index) {
        return *window.BoosList->ShownItem(index)->GetComponent<BoosItemView>();
    }
    std::vector<platform::SceneObject*> Rewards(UI_Boos& window) { return window.RewardOri->Children(); }
    size_t SweepRequests() { return Calls(321).size(); }
};

TEST_F(BossWindowsTest, TheFirstBossIsSelectedAndACellSelectsItsBoss) {
    HoldProps(kMaterial, 0);
    UI_Boos& window = EnterAndOpen<UI_Boos>();
    const auto& rows = Global::tables().TBBoos.DataList();
    ASSERT_EQ(window.current_data, rows[0]);
    // The boss assets were added in ascending id order from 3000, so bosses[i] belongs to rows[i].
    EXPECT_EQ(window.BoosIcon->sprite, bosses[0]->Icon);
    EXPECT_EQ(window.BoosList->ItemCount(), static_cast<int32_t>(rows.size()));
    EXPECT_EQ(Cell(window, 1).NameText->text, rows[1]->Name());
    EXPECT_EQ(Cell(window, 1).LevelText->text, "Lv." + std::to_string(rows[1]->Level()));
    EXPECT_EQ(Cell(window, 1).BoosIcon->sprite, bosses[1]->Icon);
    // Without the material: red, and no challenge.
    EXPECT_EQ(window.ReqPropText->color, platform::Color::Red());
    EXPECT_EQ(window.ReqPropIcon->sprite->name, rows[0]->ReqMatSpriteName());
    EXPECT_EQ(Rewards(window).size(), rows[0]->RewardList().size());
    EXPECT_EQ(Rewards(window)[0]->GetComponent<platform::ui::Image>()->sprite->name, "Coin");
    EXPECT_EQ(Rewards(window)[3]->GetComponent<platform::ui::Image>()->sprite->name, "Prop_1042");
    // Comparing the toast count before and after the click proves that the click itself raised the
    // refusal.
    const size_t shown = game.Toasts().size();
    ASSERT_TRUE(Click(window.ChallengeBtn));
    EXPECT_EQ(game.Toasts().size(), shown + 1);
    EXPECT_EQ(LastToast(), "入场材料不足!");

    HoldProps(kMaterial, 1);
    // One piece of the material is enough for the second boss, so selecting it shows the
    // requirement in white.
    ASSERT_TRUE(Click(Cell(window, 1).SelectBtn));
    Settle(1);
    EXPECT_EQ(window.current_data, rows[1]);
    EXPECT_EQ(window.BoosIcon->sprite, bosses[1]->Icon);
    EXPECT_EQ(window.ReqPropText->color, platform::Color::White());
    EXPECT_EQ(Rewards(window).size(), rows[1]->RewardList().size());
}

// An entry reads as kind_amount. The kinds 0, 1 and 2 are the currencies in the order of
// CurrencyIcons, so "2_300" shows Expball, while a larger number is a prop id, so "1055_100" shows
// Prop_1055.
TEST_F(BossWindowsTest, ARewardEntryOfAPropShowsThatPropsIconWithoutItsAmount) {
    UI_Boos& window = EnterAndOpen<UI_Boos>();
    auto& icon = platform::Engine::Current().Instantiate(window.RewardPrefab->GetSceneObject(), nullptr);
    icon.SetActive(true);
    auto* view = icon.GetComponent<BoosRewardItemView>();
    view->SetData("1055_100");
    EXPECT_EQ(view->RewardIcon->sprite->name, "Prop_1055");
    // The amount appears nowhere on the icon, so the cell has no text component at all.
    EXPECT_EQ(icon.GetComponentsInChildren<platform::ui::Text>(true).size(), 0u);
    view->SetData("2_300");
    EXPECT_EQ(view->RewardIcon->sprite->name, "Expball");
}

TEST_F(BossWindowsTest, TheSweepPanelFollowsTheTicketsHeld) {
    HoldProps(kTicket, 0);
    UI_Boos& window = EnterAndOpen<UI_Boos>();
    SweepView& sweep = Sweep(window);
    // Without tickets the count starts at 0 instead of 1, and the slider has no room to move.
    EXPECT_EQ(sweep.Number, 0);
    EXPECT_EQ(sweep.ConsumeSweepSlider->MaxValue(), 0.0f);
    EXPECT_EQ(sweep.ConsumeSweepText->text, "需要数量:0");
    EXPECT_EQ(sweep.ConsumeSweepNumText->text, "0次");

    // Reopened with 250 tickets: one sweep, up to 250 on the slider, in steps of 100.
    window.CloseUI();
    HoldProps(kTicket, 250);
    Open<UI_Boos>();
    EXPECT_EQ(sweep.Number, 1);
    // The slider's maximum is the number of tickets held, not the number of sweeps they pay for:
    // 250 tickets pay for 2 sweeps.
    EXPECT_EQ(sweep.ConsumeSweepSlider->MaxValue(), 250.0f);
    EXPECT_EQ(sweep.ConsumeSweepText->text, "需要数量:100");
    ASSERT_TRUE(Click(sweep._add100Button));
    ASSERT_TRUE(Click(sweep._add100Button));
    EXPECT_EQ(sweep.Number, 201);
    // The steps run 1, 101, 201. The next would be 301, which is cut to the maximum of 250.
    ASSERT_TRUE(Click(sweep._add100Button));
    EXPECT_EQ(sweep.Number, 250);
    EXPECT_EQ(sweep.ConsumeSweepNumText->text, "250次");
    // A position between two steps becomes a whole count, 3.4 giving 3. The text then asks for 3 x
    // 100 = 300 tickets although 250 are held, because the panel leaves that check to the sweep
    // button.
    ASSERT_TRUE(WidgetDriver::Slide(*sweep.ConsumeSweepSlider, 3.4f));
    EXPECT_EQ(sweep.Number, 3);
    EXPECT_EQ(sweep.ConsumeSweepText->text, "需要数量:300");
    // Each opening starts again from one sweep.
    window.CloseUI();
    Open<UI_Boos>();
    EXPECT_EQ(sweep.Number, 1);
}

TEST_F(BossWindowsTest, TheSweepGatesRefuseWithoutARequest) {
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        player.level_data->SetBoos_id(1);
    });
    HoldProps(kTicket, 250);
    HoldProps(kMaterial, 2);
    UI_Boos& window = EnterAndOpen<UI_Boos>();
    SweepView& sweep = Sweep(window);
    // The count is set once before the loop, and selecting another boss leaves it at 3.
    ASSERT_TRUE(WidgetDriver::Slide(*sweep.ConsumeSweepSlider, 3));
    struct Case {
        int32_t row;
        int32_t tickets;
        const char* toast;
    };
    // The order of the rows follows the order of the checks: progress, tickets, material. In the
    // second row the material is short as well, with 2 held and 3 needed, yet the toast names the
    // tickets.
    const Case cases[] = {
        {1, 300, "通关过至少1次后才可扫荡!"},  // boss 3001, ordinal 2 > Boos_id 1
        {0, 250, "扫荡卷不足!"},               // 3 sweeps need 300
        {0, 300, "入场材料不足!"},             // 3 sweeps need 3 materials
    };
    for (const Case& c : cases) {
        window.Select(Global::tables().TBBoos.DataList()[static_cast<size_t>(c.row)]);
        // Changes the client's copy alone, which is what the checks read.
        SetStack(*Global::player(), kTicket, c.tickets);
        ASSERT_TRUE(Click(sweep.SweepButton));
        // The pause gives a request that should not have been sent time to show up in the count
        // after the loop.
        Settle(3);
        EXPECT_EQ(LastToast(), c.toast) << c.row << " " << c.tickets;
    }
    EXPECT_EQ(SweepRequests(), 0u);
}

TEST_F(BossWindowsTest, ASweepTakesItsTicketsAndMaterialsAndOpensTheResult) {
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        player.level_data->SetBoos_id(1);
    });
    HoldProps(kTicket, 300);
    // The props held pay for exactly three sweeps, so both stacks must end at 0.
    HoldProps(kMaterial, 3);
    UI_Boos& window = EnterAndOpen<UI_Boos>();
    SweepView& sweep = Sweep(window);
    ASSERT_TRUE(WidgetDriver::Slide(*sweep.ConsumeSweepSlider, 3));
    // The coins are read before the sweep, because the later checks compare against this amount
    // plus 3 x 5000.
    const int64_t coins = Global::player()->Coin();
    ASSERT_TRUE(Click(sweep.SweepButton));
    ASSERT_TRUE(game.Until([&] {
        auto* result = UIComponent::GetPanel<UI_Win>();
        return result != nullptr && result->GetSceneObject().ActiveSelf();
    }));
    // The request carries the boss id and then the number of sweeps.
    EXPECT_EQ(Calls(321).at(0).values.at(0).Get<int32_t>(), 3000);
    EXPECT_EQ(Calls(321).at(0).values.at(1).Get<int32_t>(), 3);
    EXPECT_NE(std::find(game.Toasts().begin(), game.Toasts().end(), "扫荡完成!"), game.Toasts().end());
    EXPECT_EQ(Held(*Global::player(), kTicket), 0);
    EXPECT_EQ(Held(*Global::player(), kMaterial), 0);
    EXPECT_FALSE(window.GetSceneObject().ActiveSelf());  // every other window closed

    // Boss 3000 rewards 5000 coins, 50 diamonds, 300 exp balls and one prop 1042 per sweep.
    // Diamonds are n x (amount + 10), as the game shows them; the prop card last.
    std::vector<std::string> cards;
    // Children of the reward area without a TrophyItem are skipped.
    for (auto* card : UIComponent::GetPanel<UI_Win>()->RewardOri->Children())
        if (auto* item = card->GetComponent<TrophyItem>()) cards.push_back(item->NumTmp->text);
    // Three sweeps give 3 x 5000 = 15000 coins, 3 x (50 + 10) = 180 diamonds, 3 x 300 = 900 exp
    // balls and 3 x 1 of the prop.
    EXPECT_EQ(cards, (std::vector<std::string>{"15000", "180", "900", "3"}));
    // The server's side: its copy paid and granted; the coins and props come back as pushes.
    const auto world = server->World().Snapshot("alice");
    EXPECT_EQ(Held(*world, kTicket), 0);
    EXPECT_EQ(world->Coin(), coins + 15000);
    ASSERT_TRUE(game.Until([&] { return Global::player()->Coin() == coins + 15000; }));
    EXPECT_TRUE(game.Until([&] { return Held(*Global::player(), 1042) == 3; }));
}

// The client takes tickets and material off its copy after a successful answer, not when it sends
// the request, so a refusal needs no undoing.
TEST_F(BossWindowsTest, ARefusedSweepRemovesNothing) {
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        // With progress at 4 the check for a cleared boss passes, and the props below cover one
        // sweep, so the request does go out.
        player.level_data->SetBoos_id(4);
    });
    HoldProps(kTicket, 100);
    HoldProps(kMaterial, 1);
    UI_Boos& window = EnterAndOpen<UI_Boos>();
    // The client believes it holds enough; the server's copy holds less and answers -1.
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        SetStack(player, kTicket, 50);
    });
    ASSERT_TRUE(Click(Sweep(window).SweepButton));
    ASSERT_TRUE(game.Until([&] { return LastToast() == "材料不足!"; }));
    EXPECT_EQ(Held(*Global::player(), kTicket), 100);
    EXPECT_EQ(Held(*Global::player(), kMaterial), 1);
    // GetPanel gives null for a window that has not been opened, so the result window did not
    // appear even briefly.
    EXPECT_EQ(UIComponent::GetPanel<UI_Win>(), nullptr);
    // Any other code: nothing shown, nothing removed.
    server->ScriptReply(321, {platform::Boxed::From(int32_t{-7})});
    const size_t toasts = game.Toasts().size();
    ASSERT_TRUE(Click(Sweep(window).SweepButton));
    // The refused request before this one counts too, so the second call is the one awaited.
    ASSERT_TRUE(game.Until([&] { return Calls(321).size() == 2; }));
    // A missing toast has nothing to wait for, so a few frames pass to let the answer be handled
    // before the checks.
    Settle(10);
    EXPECT_EQ(game.Toasts().size(), toasts);
    EXPECT_EQ(Held(*Global::player(), kTicket), 100);
}

// Checks the sums of SweepResult directly with made-up boss rows, without a window or a request.
TEST_F(BossWindowsTest, TheResultOfThreeSweepsMultipliesTheRewards) {
    const cfg::Boos boss(3000, 2001, "b", 5, "Prop_1057", 1057, {"0_1000", "1_5", "2_300", "1042_1"}, 0, 100);
    Net::System::MyDictionary<int32_t, int32_t> props;
    props.Add(1042, 3);
    const auto arg = SweepView::SweepResult(boss, 3, props);
    EXPECT_EQ(arg->GetCoins, 3000);
    // 3 x (5 + 10) = 45: the extra 10 is added to each sweep's amount before multiplying.
    EXPECT_EQ(arg->GetDiamonds, 45);
    EXPECT_EQ(arg->GetExpballs, 900);
    EXPECT_EQ(arg->Type, WinType::Boss);
    EXPECT_EQ(arg->Props->GetValueOrDefault(1042), 3);
    // A later entry of a kind replaces an earlier one.
    const cfg::Boos twice(3000, 2001, "b", 5, "", 1057, {"0_1000", "0_7"}, 0, 100);
    // The second coin entry replaces the 1000, so two sweeps give 2 x 7 = 14 and not 2014.
    EXPECT_EQ(SweepView::SweepResult(twice, 2, {})->GetCoins, 14);
}

// The tower lists the tiers 1 up to Tier_num. Those below it read as passed in green, and Tier_num
// itself as not yet cleared in red. Without prop 1060 a click on a passed tier is refused just
// like one on the open tier.
TEST_F(BossWindowsTest, TheTowerListsEveryTierReachedAndNeedsAnEntryTicket) {
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        player.SetTier_num(3);
    });
    HoldProps(1060, 0);
    UI_Underground& window = EnterAndOpen<UI_Underground>();
    auto cells = window.TierOri->Children();
    ASSERT_EQ(cells.size(), 3u);
    const platform::Color green{0, 1, 0, 1};
    for (int32_t tier = 1; tier <= 3; ++tier) {
        // Tiers count from 1 and cells from 0, so tier 3 is cells[2].
        auto* item = cells[static_cast<size_t>(tier - 1)]->GetComponent<TierItem>();
        EXPECT_EQ(item->NameText->text, "地下" + std::to_string(tier) + "层");
        EXPECT_EQ(item->LockText->text, tier < 3 ? "已通过" : "未通关");
        EXPECT_EQ(item->LockText->color, tier < 3 ? green : platform::Color::Red());
        const size_t shown = game.Toasts().size();
        ASSERT_TRUE(Click(item->ClickBtn));
        EXPECT_EQ(game.Toasts().size(), shown + 1);
        EXPECT_EQ(LastToast(), "入场材料不足!");
    }

    // A tier reached since is listed at the next opening.
    Global::player()->SetTier_num(4);
    window.CloseUI();
    Open<UI_Underground>();
    Settle(1);
    // The cells are fetched again, because the vector still holds the children found at the first
    // opening.
    cells = window.TierOri->Children();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3]->GetComponent<TierItem>()->NameText->text, "地下4层");
}

}  // namespace
}  // namespace game::testing
