// The shop window over the fixture with the clock set: the midnight countdown, the day's goods as the
// reply gives them (fewer or more than five), a daily purchase by position and the fixture's one
// purchase a day, the re-roll's diamond threshold, an exchange good bought by the slider's count, the
// equipment page's costs and its purchase of the selected good, and the default page on reopening.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LobbyScene.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/Records.h"
#include "game/shell/ProtoType.h"
#include "game/windows/PopGood.h"
#include "game/windows/UI_Currency.h"
#include "game/windows/UI_Shop.h"
#include "platform/runtime/DateTime.h"

namespace game::testing {
namespace {

using platform::Boxed;
using platform::DateTime;
using platform::SceneObject;
using platform::ui::WidgetDriver;
using SrcFramework::Runtime::Component::UIComponent;

// Each test enters the lobby at noon on a fixed day and works on the real shop window, while the
// fixture server answers. A test scripts a reply only where it needs goods or an answer the
// fixture would not give by itself. The player object in the client and the fixture's record are
// separate: setting coins or diamonds on the first leaves the second as it was, and several
// expected balances below depend on that.
class ShopWindowTest : public LobbyTest {
protected:
    // Gives an empty string when no toast has been shown, so it can be polled inside a wait
    // without reading the back of an empty list.
    std::string LastToast() {
        const auto shown = game.Toasts();
        return shown.empty() ? std::string() : shown.back();
    }
    void SetUp() override {
        LobbyTest::SetUp();
        // The clock is set before entering, so nothing done on entry sees another day.
        SetNow(DateTime(2026, 12, 28, 12, 0, 0));
        ASSERT_TRUE(Enter());
        // The equipment page's cost row is later compared with the icon at index 1, so the list
        // must hold at least two sprites.
        for (int i = 0; i < 3; ++i)
            game.global->CurrencyIcons.push_back(std::make_shared<platform::Sprite>());
    }
    void SetNow(DateTime now) { clock->SetUtcTicks(now.Ticks()); }
    // Opens the shop and waits for the day's goods.
    UI_Shop& OpenShop() {
        // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
        // After a failed wait the test goes on with a page that has no goods yet.
        UI_Shop& shop = Open<UI_Shop>();
        EXPECT_TRUE(game.Until([&] { return shop.everydayPage->isInit; }));
        return shop;
    }
    // A reply of the day's goods, by row id; `bought` marks the first ones bought.
    static std::vector<Boxed> GoodsReply(const std::vector<int32_t>& ids, size_t bought = 0) {
        GoodInfoList goods;
        for (int32_t id : ids) {
            auto good = std::make_shared<GoodInfo>();
            good->ID = id;
            // The size is read before the good is added, so it equals the good's position. With
            // bought = 1, position 0 gives 0 < 1 and is marked, and position 1 gives 1 < 1 and is
            // not.
            good->hasBuy = goods.size() < bought;
            goods.push_back(std::move(good));
        }
        // The leading 0 is the result code that comes before the list.
        return {Boxed::From(int32_t{0}), Boxed::From(std::move(goods))};
    }
    // Must be called before the shop opens, since the goods are requested for the opening page.
    void ScriptGoods(const std::vector<int32_t>& ids) {
        server->ScriptReply(Number(ProtoType::GetEverydayGoods), GoodsReply(ids));
    }
    static bool Tab(UI_Shop& shop, std::string_view name) {
        return WidgetDriver::Click(
            WidgetDriver::Find<platform::ui::Toggle>(shop.GetSceneObject(), "Tabs/" + std::string(name)));
    }
    static SceneObject& Page(UI_Shop& shop, std::string_view name) {
        return *shop.GetSceneObject().FindChild("Pages/" + std::string(name));
    }
    // A missing cell throws, because the function returns a reference and has no null to offer.
    // GoogleTest reports the exception as a failure of the running test.
    static SceneObject& Cell(platform::ui::ScrollGrid& grid, int32_t index) {
        SceneObject* cell = grid.ShownItem(index);
        if (cell == nullptr) throw std::runtime_error("no cell shown at " + std::to_string(index));
        return *cell;
    }
    static std::string TextOf(const SceneObject& root, std::string_view path) {
        return root.FindChild(path)->GetComponent<platform::ui::Text>()->text;
    }
    // A prop the player has no stack of counts as 0, so differences before and after a grant also
    // work for the first one received.
    static int32_t Held(int32_t pid) {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Global::player()->props_data.TryGetValue(pid, stack) ? stack->Count() : 0;
    }
    // Turns each recorded purchase request into a plain list of numbers that can be compared in
    // one step. The first value is sent as a 16-bit number and the others as 32-bit ones, so they
    // are read with different types.
    std::vector<std::vector<int32_t>> Purchases() {
        std::vector<std::vector<int32_t>> sent;
        for (auto& entry : Calls(Number(ProtoType::BuyGood))) {
            std::vector<int32_t> values{entry.values.at(0).Get<uint16_t>()};
            for (size_t i = 1; i < entry.values.size(); ++i) values.push_back(entry.values[i].Get<int32_t>());
            sent.push_back(values);
        }
        return sent;
    }
};

TEST_F(ShopWindowTest, TheCountdownShowsTheTimeToMidnightOnEveryPage) {
    // From 21:15:30 to midnight there are 2 hours, 44 minutes and 30 seconds, which is the text
    // expected below.
    SetNow(DateTime(2026, 12, 28, 21, 15, 30));
    UI_Shop& shop = OpenShop();
    EXPECT_EQ(shop.everydayPage->refresh_time_tmp->text, "刷新时间:02:44:30");
    ASSERT_TRUE(Tab(shop, "Tab_Equip"));
    EXPECT_FALSE(Page(shop, "EveryDayPage").ActiveSelf());
    // The daily page is hidden by now, so the new text shows that its countdown runs on while
    // another page is open.
    SetNow(DateTime(2026, 12, 28, 23, 59, 59));
    Settle(60);
    EXPECT_EQ(shop.everydayPage->refresh_time_tmp->text, "刷新时间:00:00:01");
    // Midnight asks for nothing again.
    EXPECT_EQ(Calls(Number(ProtoType::GetEverydayGoods)).size(), 1u);
}

TEST_F(ShopWindowTest, TheDailyGridDrawsTheRepliesGoodsUpToFive) {
    struct Case {
        std::vector<int32_t> ids;
        std::vector<int32_t> shown;
    };
    // Three ids fill three cells and six are cut to five. In the last case 424242 has no row:
    // position 1 stays empty, and the good after it keeps position 2 and does not move up.
    for (const Case& c : {Case{{7, 3, 8}, {0, 1, 2}}, Case{{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4}},
                          Case{{1, 424242, 2}, {0, 2}}}) {
        ScriptGoods(c.ids);
        auto& page = *OpenShop().everydayPage;
        std::vector<int32_t> shown;
        // A shown index may have no cell object, as with the unknown good, so such indices are
        // left out before the comparison.
        for (int32_t index : page.everyday_grid_view->ShownIndices())
            if (page.everyday_grid_view->ShownItem(index) != nullptr) shown.push_back(index);
        EXPECT_EQ(shown, c.shown);
        // The grid may not ask for a position past the goods: the limits are 3, 5 and 3 for the
        // three cases.
        for (int32_t index : page.everyday_grid_view->RequestedIndices())
            EXPECT_LT(index, static_cast<int32_t>(std::min<size_t>(c.ids.size(), 5)));
        // Destroying the panel, not just closing it, makes the next pass build a new shop that
        // requests its own scripted goods. The short settle lets the old one go first.
        UIComponent::DestoryPanel<UI_Shop>();
        Settle(2);
    }
    // The count covers all three passes, so the unknown good must be logged exactly once.
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "每日商品424242不在每日商品表中"), 1u);
}

TEST_F(ShopWindowTest, ADailyGoodIsBoughtByItsPositionAndGrantedByItsRow) {
    ScriptGoods({7, 3, 8});
    server->ScriptReply(Number(ProtoType::BuyGood), {Boxed::From(int32_t{0})});
    auto& page = *OpenShop().everydayPage;
    // Index 2 holds row 8 of the scripted reply, so position and row id differ and a mix-up of the
    // two would show.
    SceneObject& third = Cell(*page.everyday_grid_view, 2);
    EXPECT_EQ(TextOf(third, "nameTmp"), "艾琳碎片");
    EXPECT_EQ(TextOf(third, "coinTmp"), "80");
    const int32_t fragments = Held(1000);
    ASSERT_TRUE(WidgetDriver::Click(third, "buyBtn"));
    PopGood& pop = *PopGood::I();
    EXPECT_TRUE(pop.GetSceneObject().ActiveSelf());
    // A daily good is sold singly, so the count slider stays hidden.
    EXPECT_FALSE(pop.num_slider->GetSceneObject().ActiveSelf());
    EXPECT_EQ(pop.title_tmp->text, "艾琳碎片");
    EXPECT_EQ(pop.des_tmp->text, "内含艾琳碎片x5");
    ASSERT_TRUE(Click(pop.buyBtn));
    // The marker appears directly after the click, before the wait for the server's answer below.
    EXPECT_TRUE(third.FindChild("hasBuyObj")->ActiveSelf());
    EXPECT_FALSE(pop.GetSceneObject().ActiveSelf());
    // The scripted answer holds nothing but the code 0, so the five fragments have to come from
    // the good's own row.
    ASSERT_TRUE(game.Until([&] { return Held(1000) == fragments + 5; }));
    // The middle number is position 2, not row id 8.
    EXPECT_EQ(Purchases(), (std::vector<std::vector<int32_t>>{{1, 2, 1}}));
    EXPECT_EQ(LastToast(), "购买成功");
}

TEST_F(ShopWindowTest, TheFixtureSellsEachDailyGoodOnceADay) {
    auto& page = *OpenShop().everydayPage;
    // Position 1 is row 2: 50 diamonds for two break stones and one high break stone.
    SceneObject& second = Cell(*page.everyday_grid_view, 1);
    const int32_t stones = Held(1042);
    // The same cell is bought twice. The two answers differ, so the second wait cannot be met by
    // the toast of the first purchase.
    for (const char* answer : {"购买成功", "此商品今日已购买过，购买失败!"}) {
        ASSERT_TRUE(WidgetDriver::Click(second, "buyBtn"));
        ASSERT_TRUE(Click(PopGood::I()->buyBtn));
        ASSERT_TRUE(game.Until([&] { return LastToast() == answer; }));
    }
    // Only the first purchase counts: two stones are added, and the diamonds go from 1200 to 1150,
    // not to 1100.
    EXPECT_EQ(Held(1042), stones + 2);
    ASSERT_TRUE(game.Until([&] { return Global::player()->Diamond() == 1150; }));
    // The bought marker stays until the cell is drawn again.
    EXPECT_TRUE(second.FindChild("hasBuyObj")->ActiveSelf());
}

TEST_F(ShopWindowTest, TheRerollNeedsAThousandDiamonds) {
    UI_Shop& shop = OpenShop();
    auto& page = *shop.everydayPage;
    // One below the limit. The refusal happens in the client, which is why no request may be
    // recorded even after settling.
    Global::player()->SetDiamond(999);
    ASSERT_TRUE(Click(page.refresh_good_btn));
    EXPECT_EQ(LastToast(), "钻石不足");
    Settle();
    EXPECT_TRUE(Calls(Number(ProtoType::RefreshEverydayGoods)).empty());

    // The fixture's record holds 1200: the re-roll costs 1000 of them and pushes the rest.
    Global::player()->SetDiamond(1000);
    ASSERT_TRUE(Click(page.refresh_good_btn));
    // The server's 1200 less 1000 gives 200. Had the client reckoned from its own 1000, the result
    // would be 0.
    ASSERT_TRUE(game.Until([&] { return Global::player()->Diamond() == 200; }));
    EXPECT_EQ(shop.DiamondTmp->text, "200");
    EXPECT_EQ(Calls(Number(ProtoType::RefreshEverydayGoods)).size(), 1u);
    ASSERT_TRUE(game.Until([&] { return !page.everyday_goods.empty() && page.everyday_goods[0]->ID == 4; }));
    EXPECT_EQ(TextOf(Cell(*page.everyday_grid_view, 0), "nameTmp"), "Boss挑战券");
    // The new goods are rows 4 to 8, so position 4, the last one, is row 8 and position 5 has no
    // good.
    EXPECT_EQ(shop.DailyGoodId(4), 8);
    EXPECT_EQ(shop.DailyGoodId(5), std::nullopt);
}

TEST_F(ShopWindowTest, ACellRedrawnAsBoughtOffersNoPurchase) {
    auto& page = *OpenShop().everydayPage;
    // The reply is scripted after the shop has opened, so the cells first show goods on sale and
    // are then reused for the new list, whose first good is marked as bought.
    server->ScriptReply(Number(ProtoType::RefreshEverydayGoods), GoodsReply({4, 5, 6, 7, 8}, 1));
    ASSERT_TRUE(Click(page.refresh_good_btn));
    ASSERT_TRUE(game.Until([&] { return page.everyday_goods.at(0)->ID == 4; }));
    SceneObject& first = Cell(*page.everyday_grid_view, 0);
    EXPECT_TRUE(first.FindChild("hasBuyObj")->ActiveSelf());
    EXPECT_FALSE(Cell(*page.everyday_grid_view, 1).FindChild("hasBuyObj")->ActiveSelf());
    // The cell's object showed a good on sale before; its old purchase is gone.
    ASSERT_TRUE(WidgetDriver::Click(first, "buyBtn"));
    EXPECT_FALSE(PopGood::I()->GetSceneObject().ActiveSelf());
}

TEST_F(ShopWindowTest, AnExchangeGoodIsBoughtByTheSlidersCountAfterTheUnitPriceCheck) {
    UI_Shop& shop = OpenShop();
    ASSERT_TRUE(Tab(shop, "Tab_Exchange"));
    auto& grid =
        WidgetDriver::Find<platform::ui::ScrollGrid>(Page(shop, "ExchangePage"), "exchange_grid_view");
    SceneObject& first = Cell(grid, 0);
    EXPECT_EQ(TextOf(first, "coinTmp"), "100");
    PopGood& pop = *PopGood::I();

    // One coin short of the unit price of 100. The popup stays open after the refusal.
    Global::player()->SetCoin(99);
    ASSERT_TRUE(WidgetDriver::Click(first, "buyBtn"));
    ASSERT_TRUE(Click(pop.buyBtn));
    EXPECT_EQ(LastToast(), "资源不足");
    EXPECT_TRUE(pop.GetSceneObject().ActiveSelf());

    // 150 coins cover one unit but not the three bought below. The check compares the unit price
    // only, so the request still goes out and the server decides from its own record.
    Global::player()->SetCoin(150);
    // Opening the popup again for the good starts the count at 1.
    ASSERT_TRUE(WidgetDriver::Click(first, "buyBtn"));
    EXPECT_TRUE(pop.num_slider->GetSceneObject().ActiveSelf());
    EXPECT_EQ(pop.num_slider_value_tmp->text, "数量:1");
    ASSERT_TRUE(WidgetDriver::Slide(*pop.num_slider, 3));
    EXPECT_EQ(pop.num_slider_value_tmp->text, "数量:3");
    const int32_t stones = Held(1034);
    ASSERT_TRUE(Click(pop.buyBtn));
    // The fixture's record holds 500 coins: it takes 300 and pushes the rest.
    ASSERT_TRUE(game.Until([&] { return Held(1034) == stones + 3 && Global::player()->Coin() == 200; }));
    // The last number is the count chosen on the slider.
    EXPECT_EQ(Purchases(), (std::vector<std::vector<int32_t>>{{0, 1, 3}}));
    EXPECT_EQ(shop.CoinTmp->text, "200");
    // The popup is shared between goods, so a listener left on its button would repeat this
    // purchase when the next good is confirmed.
    EXPECT_EQ(pop.buyBtn->onClick.ListenerCount(), 0u);
}

TEST_F(ShopWindowTest, TheEquipmentPageShowsCostsAndBuysTheSelectedGood) {
    UI_Shop& shop = OpenShop();
    ASSERT_TRUE(Tab(shop, "Tab_Equip"));
    EquipPage& page = *shop.equipPage;
    // The other expectations read through this pointer, so a null must end the test here.
    ASSERT_NE(page.current_equip, nullptr);
    EXPECT_EQ(page.current_equip->ID(), 0);
    EXPECT_EQ(page.Name_Tmp->text, "精钢长弓");
    EXPECT_EQ(page.Career_Tmp->text, "弓兵");

    ASSERT_TRUE(WidgetDriver::Click(Cell(*page.good_grid_view, 3), "buyBtn"));
    // A turn passes before the page is read. The count of exactly three cost rows below would also
    // reveal rows left over from the good selected first.
    game.Turn();
    EXPECT_EQ(page.Name_Tmp->text, "塔盾");
    EXPECT_EQ(page.ReqLevel_Tmp->text, "需求等级:10");
    EXPECT_EQ(page.Quality_Tmp->text, "初始品质:橙");
    EXPECT_EQ(page.BasePropValue_Tmp->text, "600\n45");
    ASSERT_EQ(page.ConsumeOri->ChildCount(), 3u);
    const platform::Color green{0, 1, 0, 1};
    // Each pair is a cost's text and its colour. Two of the three are red, which agrees with the
    // server's answer at the end that resources are short.
    const std::pair<const char*, platform::Color> costs[] = {
        {"1000", green}, {"200", platform::Color::Red()}, {"5", platform::Color::Red()}};
    for (size_t i = 0; i < 3; ++i) {
        auto& label = *page.ConsumeOri->Child(i).FindChild("CountText")->GetComponent<platform::ui::Text>();
        EXPECT_EQ(label.text, costs[i].first);
        EXPECT_EQ(label.color, costs[i].second);
    }
    EXPECT_EQ(page.ConsumeOri->Child(0).GetComponent<platform::ui::Image>()->sprite,
              game.global->CurrencyIcons.at(1));

    // The page does not hold the purchase back over its red costs: the request is sent, and the
    // refusal comes from the server.
    ASSERT_TRUE(Click(page.BuyButton));
    ASSERT_TRUE(game.Until([&] { return !Calls(Number(ProtoType::BuyGood)).empty(); }));
    // An equipment purchase sends two numbers and no count.
    EXPECT_EQ(Purchases(), (std::vector<std::vector<int32_t>>{{3, 3}}));
    ASSERT_TRUE(game.Until([&] { return LastToast() == "资源不足, 购买失败!"; }));
}

// The shipped equipment goods without the good with ID 0.
class ShopWithoutFirstEquipGoodTest : public ShopWindowTest {
protected:
    GameStateScene::Configs TestConfigs() override {
        auto configs = ShippedConfigs();
        // The loop variable must be a reference: assigning to a copy would leave the list with the
        // old asset. The table is replaced by a new asset, so the object the shipped list pointed
        // to is not altered.
        for (auto& asset : configs) {
            if (asset->name != "tbequip_good") continue;
            auto rows = nlohmann::json::parse(asset->text);
            // Removes the first element of the array. The tests on this fixture depend on that
            // element being the good with ID 0.
            rows.erase(rows.begin());
            asset = std::make_shared<platform::TextAsset>(
                platform::TextAsset{asset->name, asset->path, rows.dump()});
        }
        return configs;
    }
};

TEST_F(ShopWithoutFirstEquipGoodTest, TheEquipmentPageStartsWithNothingSelected) {
    UI_Shop& shop = OpenShop();
    ASSERT_TRUE(Tab(shop, "Tab_Equip"));
    EquipPage& page = *shop.equipPage;
    EXPECT_EQ(page.current_equip, nullptr);
    EXPECT_EQ(
        game.scene.Console().Count(platform::LogLevel::Error, "装备商店没有ID为0的商品, 未选中任何商品"), 1u);
    EXPECT_EQ(page.Name_Tmp->text, "");
    // Pressing buy with nothing selected must leave the page working, as the selection that
    // follows shows. Cell 0 now holds the good with ID 1.
    ASSERT_TRUE(Click(page.BuyButton));
    ASSERT_TRUE(WidgetDriver::Click(Cell(*page.good_grid_view, 0), "buyBtn"));
    EXPECT_EQ(page.current_equip->ID(), 1);
    EXPECT_EQ(page.Name_Tmp->text, "法师长袍");
}

TEST_F(ShopWindowTest, ReopeningSwitchesTheDefaultPageOnAndShowsTheBalances) {
    UI_Shop& shop = OpenShop();
    EXPECT_EQ(shop.CoinTmp->text, "500");
    EXPECT_EQ(shop.DiamondTmp->text, "1,200");
    ASSERT_TRUE(Tab(shop, "Tab_Prop"));
    EXPECT_TRUE(Page(shop, "PropPage").ActiveSelf());
    // Closing keeps the window object, so the reference taken before stays usable after reopening.
    // The coins change while the window is closed, so the new balance can only appear if opening
    // redraws it.
    UIComponent::CloseUI<UI_Shop>();
    Global::player()->SetCoin(123456);
    Open<UI_Shop>();
    // The property page was the last one open; switching the default toggle on has to bring back
    // the daily page and hide that one.
    EXPECT_TRUE(shop.default_toggle->IsOn());
    EXPECT_TRUE(Page(shop, "EveryDayPage").ActiveSelf());
    EXPECT_FALSE(Page(shop, "PropPage").ActiveSelf());
    EXPECT_EQ(shop.CoinTmp->text, "123,456");
    ASSERT_TRUE(Click(shop.CoinAddBtn));
    EXPECT_TRUE(Shown<UI_Currency>());
}

}  // namespace
}  // namespace game::testing
