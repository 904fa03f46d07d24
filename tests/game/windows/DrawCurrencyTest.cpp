// The draw, career-choice and currency windows over the fixture: the diamond thresholds, ten draws
// drawn in reply order, unknown codes, the chosen career sent, the ad limit and the exchange message.

#include <gtest/gtest.h>

#include <atomic>

#include "LobbyScene.h"
#include "game/data/records/Records.h"
#include "game/shell/ProtoType.h"
#include "game/windows/UI_CareerSelect.h"
#include "game/windows/UI_Currency.h"
#include "game/windows/UI_Extract.h"

namespace game::testing {
namespace {

using platform::Boxed;
using platform::ui::WidgetDriver;

// Drives the draw, career and currency windows of a signed-in player while the fixture's replies
// are scripted or journaled. Diamonds and the advertisement count are set straight on the client's
// record to stand just on either side of each limit. A refused click is proved by its toast and by
// the lack of a call in the journal, an accepted one by the call and what the window shows.
class DrawCurrencyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ASSERT_TRUE(Enter());
        RoleManager::I()->Init();
    }
    // Runs a turn before counting, so the count is that of the list after a frame. Used as a wait
    // condition, each check therefore moves the game on by one more turn.
    size_t Cells(UI_Extract& window) {
        game.Turn();
        return window.ori->ChildCount();
    }
};

TEST_F(DrawCurrencyTest, TenDrawsShowTheirRepliesInOrderAndTheThresholdsHold) {
    // Atomic because the handler belongs to the server and the count must hold even if it runs on
    // another thread than the test.
    std::atomic<int32_t> draws{0};
    server->ScriptHandler(Number(ProtoType::Extract), [&](fixture::Request&) {
        const int32_t n = ++draws;
        // Calls 3, 6 and 9 answer code 2 with a role, call 11 answers code 0, which the client
        // does not know, and the rest answer code 1 with a prop. The amount of each prop is the
        // number of its call, so a cell's label shows which reply it was drawn from.
        if (n % 3 == 0)
            return fixture::Answer{true, {Boxed::From(int32_t{2}), Boxed::From(int32_t{1001})}, {}};
        if (n == 11) return fixture::Answer{true, {Boxed::From(int32_t{0})}, {}};
        return fixture::Answer{
            true, {Boxed::From(int32_t{1}), Boxed::From(int32_t{1000}), Boxed::From(n)}, {}};
    });
    UI_Extract& window = Open<UI_Extract>();
    // Exactly the price of ten draws, which must be enough.
    Global::player()->SetDiamond(10000);
    ASSERT_TRUE(Click(window.extractBtn10));
    ASSERT_TRUE(game.Until([&] { return Cells(window) == 10; }));
    int roles = 0;
    for (size_t i = 0; i < 10; ++i) {
        auto& num = *window.ori->Child(i).FindChild("Icon/Num_Text")->GetComponent<platform::ui::Text>();
        // Cell i was drawn from call i + 1, so places 2, 5 and 8 hold the roles and, for example,
        // place 3 must read "x4". A list filled out of order fails here.
        if ((i + 1) % 3 == 0) {
            ++roles;
            EXPECT_EQ(num.text, "新角色!");
            EXPECT_EQ(num.color, platform::Color::Red());
        } else {
            EXPECT_EQ(num.text, "x" + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(roles, 3);

    Global::player()->SetDiamond(9999);
    ASSERT_TRUE(Click(window.extractBtn10));
    // The refused click also clears the ten cells of the draw before it.
    EXPECT_EQ(Cells(window), 0u);
    EXPECT_EQ(game.Toasts().back(), "钻石不足10000");
    Global::player()->SetDiamond(999);
    ASSERT_TRUE(Click(window.extractBtn));
    EXPECT_EQ(game.Toasts().back(), "钻石不足1000");
    Global::player()->SetDiamond(1000);
    ASSERT_TRUE(Click(window.extractBtn));
    // This is the eleventh call, the one scripted with the unknown code: it ends in one error line
    // and no cell.
    ASSERT_TRUE(
        game.Until([&] { return game.scene.Console().Count(platform::LogLevel::Error, "未知错误") == 1; }));
    // Ten calls from the first click and one from the last; the two refused clicks sent nothing.
    EXPECT_EQ(Calls(Number(ProtoType::Extract)).size(), 11u);
    EXPECT_EQ(Cells(window), 0u);
}

TEST_F(DrawCurrencyTest, ABrokenDrawReplyIsLoggedAndShowsNothing) {
    // Three ways to break a reply: text where the prop id belongs and no amount, a prop id of no
    // known prop, and a role id that cannot be shown as a cell.
    const std::vector<std::vector<Boxed>> replies = {
        {Boxed::From(int32_t{1}), Boxed::From(std::string("x"))},
        {Boxed::From(int32_t{1}), Boxed::From(int32_t{424242}), Boxed::From(int32_t{1})},
        {Boxed::From(int32_t{2}), Boxed::From(int32_t{1031})},
    };
    std::atomic<size_t> next{0};
    server->ScriptHandler(Number(ProtoType::Extract), [&](fixture::Request&) {
        return fixture::Answer{true, replies.at(next++), {}};
    });
    UI_Extract& window = Open<UI_Extract>();
    // Enough for three single draws at 1000 each, so none of the clicks is stopped by the diamond
    // check.
    Global::player()->SetDiamond(5000);
    const size_t errors = game.scene.Console().Count(platform::LogLevel::Error);
    for (size_t i = 0; i < replies.size(); ++i) ASSERT_TRUE(Click(window.extractBtn));
    // Counted from the level before the clicks and with "at least", since one broken reply may log
    // more than one line.
    ASSERT_TRUE(
        game.Until([&] { return game.scene.Console().Count(platform::LogLevel::Error) >= errors + 3; }));
    EXPECT_EQ(Cells(window), 0u);
    EXPECT_FALSE(Global::player()->props_data.ContainsKey(424242));
}

TEST_F(DrawCurrencyTest, TheChosenCareerIsSentAndTheWindowCloses) {
    auto& select = Open<UI_CareerSelect>();
    ASSERT_TRUE(WidgetDriver::Click(*select.careerTogs[2]));
    EXPECT_EQ(select.Desc_Text->text, "career2 desc");
    // Choosing a second career after the first shows that the description and the icon follow the
    // latest choice, and that this choice is the one sent.
    ASSERT_TRUE(WidgetDriver::Click(*select.careerTogs[0]));
    EXPECT_EQ(select.Desc_Text->text, "career0 desc");
    EXPECT_EQ(select.RoleIcon->sprite, careers[0]->Icon);
    ASSERT_TRUE(Click(select.ConfirmBtn));
    // Checked before waiting for the request: the window closes on the click, not on the answer.
    EXPECT_FALSE(Shown<UI_CareerSelect>());
    ASSERT_TRUE(game.Until([&] { return !Calls(Number(ProtoType::CreateRole)).empty(); }));
    // What is sent is an id, 1000 for the career at place 0, not the place itself.
    EXPECT_EQ(Calls(Number(ProtoType::CreateRole)).front().values.at(0).Get<int32_t>(), 1000);
}

TEST_F(DrawCurrencyTest, TheAdDialogTheDayLimitAndTheExchange) {
    auto& window = Open<UI_Currency>();
    auto& player = *Global::player();
    player.SetAd_num(3);
    ASSERT_TRUE(Click(window.Btn_Blue));
    EXPECT_EQ(game.DialogText(), "需要观看一段完整广告, 是否开始?(每日最多观看20次,今日已看3次)");
    EXPECT_EQ(game.DialogTitle(), "广告提示");
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Cancel_Btn));

    // The dialog opens even at the limit; the count is tested only on confirming, so the refusal
    // comes after the confirm click.
    player.SetAd_num(20);
    ASSERT_TRUE(Click(window.Btn_Blue));
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn));
    EXPECT_EQ(game.Toasts().back(), "每天最多观看20次, 今日已达上限!");
    Settle();
    // Covers both earlier attempts: the cancelled dialog and the one refused at 20.
    EXPECT_TRUE(Calls(Number(ProtoType::GetCurrency)).empty());

    // 19 watched is the last count that still allows one more.
    player.SetAd_num(19);
    ASSERT_TRUE(Click(window.Btn_Blue));
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn));
    // The ad-free player is granted at once.
    ASSERT_TRUE(
        game.Until([&] { return FirstValues(Number(ProtoType::GetCurrency)) == std::vector<int32_t>{3}; }));

    // The exchange needs 100 diamonds: 99 shows the refusal and 100 the success, both read
    // straight after the click without waiting for the server.
    for (int64_t diamonds : {99, 100}) {
        player.SetDiamond(diamonds);
        ASSERT_TRUE(Click(window.DiamondExchangeCoinBtn));
        EXPECT_EQ(game.Toasts().back(), diamonds < 100 ? "钻石不足100!" : "兑换成功!");
    }
    // Compares the complete list of one-way messages, so a message of another number would fail
    // the test too.
    ASSERT_TRUE(game.Until([&] {
        return server->Journal().NumbersOf(fixture::FixtureJournal::Kind::OneWay) ==
               std::vector<uint16_t>{320, 320};
    }));
}

}  // namespace
}  // namespace game::testing
