// The lobby's requests against the fixture's own rules, end to end: the career choice of a player
// without roles brings its role by push, a draw is paid and counted by pushes, the server's day limit
// of ads, and the diamond exchange pushing both currencies into the header.

#include <gtest/gtest.h>

#include "LobbyScene.h"
#include "game/data/constants/IntExtension.h"
#include "game/data/records/Records.h"
#include "game/windows/UI_CareerSelect.h"
#include "game/windows/UI_Currency.h"
#include "game/windows/UI_Extract.h"
#include "game/windows/UI_Main.h"

namespace game::testing {
namespace {

using platform::ui::WidgetDriver;

class LobbyRulesTest : public LobbyTest {};

TEST_F(LobbyRulesTest, TheCareerChoiceBringsTheRoleByPushAndOnlyOnce) {
    ASSERT_TRUE(Enter("bob"));
    Open<UI_Main>();
    ASSERT_TRUE(Shown<UI_CareerSelect>());
    auto& select = *SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_CareerSelect>();
    ASSERT_TRUE(WidgetDriver::Click(*select.careerTogs[1]));
    ASSERT_TRUE(Click(select.ConfirmBtn));
    ASSERT_TRUE(game.Until([&] { return Global::player()->roles_data.ContainsKey(1001); }));
    ASSERT_TRUE(game.Until(
        [&] { return game.scene.Console().Count(platform::LogLevel::Info, "创建角色成功!") == 1; }));
    Open<UI_Main>();
    EXPECT_FALSE(Shown<UI_CareerSelect>());
    // A second role by the career choice is refused: nothing is logged and nothing arrives.
    select.ReqCreateRole().Forget();
    ASSERT_TRUE(game.Until([&] { return Calls(309).size() == 2; }));
    Settle();
    EXPECT_EQ(Global::player()->roles_data.Count(), 1);
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Info, "创建角色成功!"), 1u);
}

TEST_F(LobbyRulesTest, ADrawIsPaidAndCountedByPushes) {
    ASSERT_TRUE(Enter());
    auto& window = Open<UI_Extract>();
    EXPECT_EQ(window.accumulated_Text->text, "已累计:0次");
    ASSERT_TRUE(Click(window.extractBtn));
    ASSERT_TRUE(game.Until([&] { return Global::player()->Diamond() == 200; }));
    ASSERT_TRUE(game.Until([&] { return window.accumulated_Text->text == "已累计:1次"; }));
    EXPECT_EQ(window.ori->ChildCount(), 1u);
    // The server refuses what this copy would still allow.
    Global::player()->SetDiamond(1000);
    ASSERT_TRUE(Click(window.extractBtn));
    ASSERT_TRUE(game.Until([&] { return !game.Toasts().empty() && game.Toasts().back() == "钻石不足"; }));
}

TEST_F(LobbyRulesTest, TheServerKeepsItsOwnAdLimitAndTheExchangeReachesTheHeader) {
    ASSERT_TRUE(Enter());
    auto& main = Open<UI_Main>();
    UI_Currency::ReqGetCurrency(3);
    ASSERT_TRUE(game.Until([&] { return Global::player()->Ad_num() == 1; }));
    ASSERT_TRUE(game.Until([&] { return main.CoinTmp->text == IntExtension::ToCurrency(int64_t{50500}); }));
    EXPECT_EQ(game.Toasts().back(), "领取成功");
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        player.SetAd_num(7);
    });
    UI_Currency::ReqGetCurrency(0);
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "每天最多观看7次, 今日已达上限"; }));

    auto& currency = Open<UI_Currency>();
    ASSERT_TRUE(Click(currency.DiamondExchangeCoinBtn));
    // Both pushed columns reach the header, whichever frame each arrives in.
    ASSERT_TRUE(game.Until([&] {
        return main.DiamondTmp->text == IntExtension::ToCurrency(int64_t{1100}) &&
               main.CoinTmp->text == IntExtension::ToCurrency(int64_t{60500});
    }));
}

}  // namespace
}  // namespace game::testing
