// The prop grid and the prop popup over the fixture: the use button by kind, the fixed counts of
// fragments and gems, the refusals sent nowhere, sales that move the grid, and a stack that vanishes
// while its popup is open.

#include <gtest/gtest.h>

#include "PropScene.h"
#include "game/shell/ProtoType.h"

namespace game::testing {
namespace {

using platform::ui::WidgetDriver;

// The values of every call of `number` the fixture received.
std::vector<std::vector<int32_t>> Sent(LobbyTest& test, ProtoType type) {
    std::vector<std::vector<int32_t>> sent;
    for (auto& entry : test.Calls(Number(type))) {
        std::vector<int32_t> values;
        for (auto& value : entry.values) values.push_back(value.Get<int32_t>());
        sent.push_back(values);
    }
    return sent;
}

class PropPopupTest : public PropTest {
protected:
    // Opens the popup on the stack of `pid` through its grid cell, slides to `count`.
    void Open(int32_t pid, int32_t count = 1) {
        grid->RefreshShownProps();
        for (int32_t index : grid->view->ShownIndices()) {
            PropItemView& cell = CellOf(index);
            if (cell.data && cell.data->Pid() == pid) {
                ASSERT_TRUE(WidgetDriver::Click(*cell.PropmsgShowBtn));
                ASSERT_TRUE(PopupShown());
                if (count != 1) ASSERT_TRUE(WidgetDriver::Slide(*popup->CountBar, static_cast<float>(count)));
                return;
            }
        }
        FAIL() << "no cell shows prop " << pid;
    }
    void Use() { ASSERT_TRUE(WidgetDriver::Click(*popup->UseBtn)); }
    void Sell() { ASSERT_TRUE(WidgetDriver::Click(*popup->SellBtn)); }
    bool Answered(ProtoType type, size_t calls) {
        return game.Until([&] { return Calls(Number(type)).size() == calls; });
    }
};

TEST_F(PropPopupTest, TheUseButtonFollowsTheRowAndTheCountsByKind) {
    ASSERT_TRUE(EnterWith({{PropTest::kSingleUse, 5}, {1050, 4}, {1005, 120}, {10001, 2}}));
    struct Case {
        int32_t pid;
        bool useShown;
        const char* caption;
    };
    const Case cases[] = {
        {1061, false, "使用1个"}, {PropTest::kSingleUse, true, "使用1个"},
        {1050, true, "使用"},     {1005, true, "合成"},
        {10001, true, "合成"},
    };
    for (const Case& c : cases) {
        Open(c.pid);
        EXPECT_EQ(UseShown(), c.useShown) << c.pid;
        EXPECT_EQ(popup->UseTmp->text, c.caption) << c.pid;
        EXPECT_EQ(popup->NameTmp->text, Global::tables().TBProp[c.pid]->Name());
        EXPECT_EQ(popup->CountTmp->text, "数量:1");
        WidgetDriver::Click(WidgetDriver::Find<platform::ui::Button>(popup->GetSceneObject(), "CloseBtn"));
        EXPECT_FALSE(PopupShown());
        EXPECT_FALSE(UseShown());
    }

    // One at a time whatever the slider says; the price follows the slider.
    Open(PropTest::kSingleUse, 4);
    EXPECT_EQ(popup->PriceTmp->text, "100");
    EXPECT_EQ(popup->CountTmp->text, "数量:4");
    Use();
    EXPECT_FALSE(PopupShown());
    ASSERT_TRUE(Answered(ProtoType::UseProp, 1));
    ASSERT_TRUE(game.Until([&] { return Held(PropTest::kSingleUse) == 4; }));
    EXPECT_EQ(game.Toasts().back(), "道具使用成功!");
    // A batch prop uses the slider's count.
    Open(1050, 3);
    Use();
    ASSERT_TRUE(Answered(ProtoType::UseProp, 2));
    ASSERT_TRUE(game.Until([&] { return Held(1050) == 1 && Global::player()->Expball() == 300; }));
    // 80 fragments compose the role, which arrives by push; the rest stay.
    Open(1005, 7);
    Use();
    ASSERT_TRUE(game.Until([&] { return Global::player()->roles_data.ContainsKey(1005); }));
    EXPECT_EQ(Held(1005), 40);
    // A gem goes three at a time even with two held: the server refuses and nothing changes.
    Open(10001);
    Use();
    ASSERT_TRUE(Answered(ProtoType::UseProp, 4));
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "道具数量不足!"; }));
    EXPECT_EQ(Held(10001), 2);
    EXPECT_EQ(
        Sent(*this, ProtoType::UseProp),
        (std::vector<std::vector<int32_t>>{{PropTest::kSingleUse, 1}, {1050, 3}, {1005, 80}, {10001, 3}}));
}

TEST_F(PropPopupTest, FragmentRefusalsCloseThePopupAndSendNothing) {
    ASSERT_TRUE(EnterWith({{1005, 79}, {1001, 120}}, {1001}));
    Open(1005);
    Use();
    EXPECT_EQ(game.Toasts().back(), "角色碎片不足80个!");
    EXPECT_FALSE(PopupShown());
    Open(1001);
    Use();
    EXPECT_EQ(game.Toasts().back(), "角色已拥有, 合成失败!");
    EXPECT_FALSE(PopupShown());
    Settle();
    EXPECT_TRUE(Calls(Number(ProtoType::UseProp)).empty());
    EXPECT_EQ(Held(1005), 79);
}

TEST_F(PropPopupTest, SellingAWholeStackMovesTheGridUpAndHidesTheLastCell) {
    ASSERT_TRUE(EnterWith({{PropTest::kSingleUse, 5}}));
    grid->RefreshShownProps();
    // The seeded 1032, 1061 and 1059, then the given stack; four cells empty.
    EXPECT_EQ(GridPids(), (std::vector<int32_t>{1032, 1061, 1059, PropTest::kSingleUse, 0, 0, 0, 0}));
    const int64_t coins = Global::player()->Coin();
    Open(1061, 2);
    Sell();
    ASSERT_TRUE(game.Until([&] { return !Global::player()->props_data.ContainsKey(1061); }));
    EXPECT_EQ(game.Toasts().back(), "出售成功");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GridPids(), (std::vector<int32_t>{1032, 1059, PropTest::kSingleUse, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(game.Until([&] { return Global::player()->Coin() == coins + 20; }));

    // More than held: refused before sending, the popup stays.
    Open(PropTest::kSingleUse, 5);
    ASSERT_TRUE(WidgetDriver::Slide(*popup->CountBar, 5));
    Global::player()->RemoveProp(PropTest::kSingleUse, 1);
    Sell();
    EXPECT_EQ(game.Toasts().back(), "道具数量不足!");
    EXPECT_TRUE(PopupShown());
    // The server refuses a sale the client's copy allowed: "出售失败" and the popup closes.
    server->ScriptReply(Number(ProtoType::SellProp), {platform::Boxed::From(int32_t{-1})});
    ASSERT_TRUE(WidgetDriver::Slide(*popup->CountBar, 1));
    Sell();
    ASSERT_TRUE(game.Until([&] { return !PopupShown(); }));
    EXPECT_EQ(game.Toasts().back(), "出售失败");
    EXPECT_EQ(Held(PropTest::kSingleUse), 4);
    EXPECT_EQ(Sent(*this, ProtoType::SellProp),
              (std::vector<std::vector<int32_t>>{{1061, 2}, {PropTest::kSingleUse, 1}}));
}

TEST_F(PropPopupTest, AStackRemovedByAPushWhileItsPopupIsOpenSendsNothing) {
    ASSERT_TRUE(EnterWith({{1050, 3}}));
    Open(1050, 2);
    ASSERT_TRUE(Push({fixture::Push{
        "OnRemoveProp", 0, {platform::Boxed::From(int32_t{1050}), platform::Boxed::From(int32_t{3})}}}));
    EXPECT_EQ(GridPids(), (std::vector<int32_t>{1032, 1061, 1059, 0, 0, 0, 0, 0}));
    Use();
    EXPECT_EQ(game.Toasts().back(), "道具数量不足!");
    Sell();
    EXPECT_EQ(game.Toasts().back(), "道具数量不足!");
    Settle();
    EXPECT_TRUE(Calls(Number(ProtoType::UseProp)).empty());
    EXPECT_TRUE(Calls(Number(ProtoType::SellProp)).empty());
}

}  // namespace
}  // namespace game::testing
