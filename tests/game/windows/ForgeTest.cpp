// The forge over the fixture: the header, the pick and its stats, the cost cells and their amounts,
// the local refusals and the three operations' successes and failures.

#include <gtest/gtest.h>

#include "EquipScene.h"
#include "game/data/constants/Configs.h"
#include "game/shell/EventComponent.h"
#include "game/windows/UI_Forge.h"

namespace game::testing {
namespace {

using SrcFramework::Runtime::Component::EventComponent;

// Exercises the equipment forge window against the fixture server and checks what the player sees,
// what the client's bag holds and which requests went out. SetUp seeds three items, currency and
// materials into the server's world before Enter, so the client begins with them, then opens the
// window and keeps its page. A test picks an item, selects a tab (0 polish, 1 promote, 2
// intensify) and clicks that operation's button, which sends request 302, 303 or 304. Pick has to
// come first, because without an item there is nothing to send.
class ForgeTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // The third and fourth values are quality and enhancement: 401 has room for both steps,
        // 402 stands at the top of both with 4 and 22, and 403 starts at enhancement 4.
        SeedBag(
            {{401, 5001, 1, 2, 0, R"()", -1}, {402, 5001, 4, 22, 0, {}, -1}, {403, 5101, 0, 4, 0, {}, -1}});
        server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
            player.SetCoin(100000);
            player.SetDiamond(1000);
            for (auto [pid, count] : {std::pair{1034, 10}, {1061, 10}}) {
                auto stack = std::make_shared<Ashgrove::PropData>();
                stack->SetId(900 + pid);
                stack->SetUid(20001);
                stack->SetPid(pid);
                stack->SetCount(count);
                player.props_data.Set(pid, stack);
            }
        });
        // A fatal assertion in SetUp keeps the test body from running, so the tests may use window
        // and page unchecked.
        ASSERT_TRUE(Enter());
        window = &Open<UI_Forge>();
        page = window->_forgePage.Get();
        ASSERT_NE(page, nullptr);
    }
    // The texts of the cost cells, after the frame that destroys the old ones.
    std::vector<std::string> Costs() {
        Settle(1);
        std::vector<std::string> texts;
        for (auto* cell : page->cs_list->trans->GetComponentsInChildren<ConsumeItemView>())
            texts.push_back(cell->consume_text->text);
        return texts;
    }
    void Pick(int32_t id) { page->OnSelectChange(BagItem(id)); }
    void Tab(int32_t index) {
        // The toggles are not children of the page: their paths start at its parent.
        auto* toggle = page->GetSceneObject().Parent()->FindChild(ForgePage::kTabPaths[index]);
        ASSERT_TRUE(platform::ui::WidgetDriver::Click(*toggle->GetComponent<platform::ui::Toggle>()));
        EXPECT_EQ(page->PageIndex, index);
    }

    UI_Forge* window = nullptr;
    ForgePage* page = nullptr;
};

TEST_F(ForgeTest, TheHeaderFollowsTheCurrencyEvents) {
    EXPECT_EQ(window->coin_tmp->text, "100000");
    EXPECT_EQ(window->diamond_tmp->text, "1000");
    Global::player()->SetCoin(5);
    // The test raises the event itself after changing the coins; the header then shows the new
    // amount.
    EventComponent::Trigger("USERINFO_COIN");
    EXPECT_EQ(window->coin_tmp->text, "5");
}

TEST_F(ForgeTest, AmountsAboveAThousandShowThousandsWithOneDecimal) {
    // The limit is exclusive: 1000 stays in full, 1001 is divided to 1.001 and shown as 1.0K, and
    // 123456 gives 123.456, rounded to 123.5K.
    const std::pair<int64_t, const char*> cases[] = {{1000, "1000"},     {1001, "1.0K"}, {1500, "1.5K"},
                                                     {123456, "123.5K"}, {999, "999"},   {0, "0"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(ConsumeList::AmountText(amount), text) << amount;

    // The intensify cost of enhancement 2: 1500 coins and two enhancement materials.
    Tab(2);
    Global::player()->SetCoin(1000);
    Pick(401);
    EXPECT_EQ(Costs(), (std::vector<std::string>{"1000/1.5K", "10/2"}));
    Global::player()->SetCoin(123456);
    Global::player()->RemoveProp(1034, 10);
    Pick(401);
    EXPECT_EQ(Costs(), (std::vector<std::string>{"123.5K/1.5K", "0/2"}));
}

TEST_F(ForgeTest, PickingShowsTheStatsAndTheActivationClearsThePick) {
    EXPECT_EQ(page->select_equip_data, nullptr);
    ASSERT_TRUE(Click(page->polish_btn));
    Settle();
    EXPECT_EQ(game.Toasts().back(), "请先选择装备");
    EXPECT_TRUE(Calls(302).empty());

    auto item = BagItem(403);
    item->SetEquip_attribute(std::string(R"([{"type":0,"Num":30}])"));
    // A pick cell of the page's grid picks its item.
    page->equip_view->SetShownGroupCount(3);
    page->RefreshShown();
    auto* cell = page->equip_view->ShownItem(2)->GetComponent<EquipPolishItemView>();
    ASSERT_TRUE(Click(cell->select_btn));
    EXPECT_EQ(page->select_equip_data, item);
    EXPECT_EQ(page->equip_level_tmp->text, "+4");
    EXPECT_EQ(page->equip_data_attr_tmp->text,
              "<color=yellow>最大生命</color>:\n<color=yellow>防御力</color>:\n词条1:最大生命\n");
    const int32_t tier = Configs::GetTLevel(Global::tables().TBAttr, {AttributeType::最大生命, 30}, 1);
    EXPECT_EQ(
        page->equip_data_attr_num_tmp->text,
        fmt::format("232\n17\n<color={0}>[T{1}]</color> +30 (20-60)\n", Configs::T_Color()[tier], tier));
    EXPECT_EQ(page->select_icon->color, platform::Color::White());

    // Hiding and showing again runs the activation, which has to drop the old pick with its icon,
    // level text and cost cells.
    window->GetSceneObject().SetActive(false);
    window->GetSceneObject().SetActive(true);
    EXPECT_EQ(page->select_equip_data, nullptr);
    EXPECT_EQ(page->select_icon->color, (platform::Color{0, 0, 0, 0}));
    EXPECT_EQ(page->equip_level_tmp->text, "");
    EXPECT_TRUE(Costs().empty());
}

TEST_F(ForgeTest, ThePerfectStepsAreRefusedLocallyAndShowNoCosts) {
    Pick(402);
    Tab(2);
    EXPECT_TRUE(Costs().empty());
    ASSERT_TRUE(Click(page->intensify_btn));
    Tab(1);
    EXPECT_TRUE(Costs().empty());
    ASSERT_TRUE(Click(page->promote_btn));
    Settle();
    EXPECT_EQ(game.Toasts(), (std::vector<std::string>{"强化已达完美", "品质已达完美"}));
    EXPECT_TRUE(Calls(303).empty());
    EXPECT_TRUE(Calls(304).empty());
    // Polishing a perfect item is still sent.
    Tab(0);
    // The picked item survives the tab changes; 100000 coins against a price of 5000 read
    // 100.0K/5.0K.
    EXPECT_EQ(Costs(), (std::vector<std::string>{"100.0K/5.0K", "10/5"}));
    ASSERT_TRUE(Click(page->polish_btn));
    ASSERT_TRUE(Answered(302));
    EXPECT_EQ(FirstValues(302), std::vector<int32_t>{402});
}

TEST_F(ForgeTest, IntensifySpendsItsRowAndRaisesEnhancementAndScore) {
    Pick(403);
    Tab(2);
    // Taken before the click, because the answer changes the item in the bag.
    const int32_t score = BagItem(403)->Score();
    ASSERT_TRUE(Click(page->intensify_btn));
    ASSERT_TRUE(Answered(304));
    const auto item = BagItem(403);
    EXPECT_EQ(item->Enhance(), 5);
    EXPECT_EQ(item->Score(), score + 10);
    EXPECT_EQ(Props(1034), 10 - Global::tables().TBEquipConsume[14]->PropsDic()[1034]);
    EXPECT_EQ(game.Toasts().back(), "强化成功");
    EXPECT_EQ(page->equip_level_tmp->text, "+5");
    // Coins are the server's to take.
    EXPECT_EQ(Global::player()->Coin(), 100000);
}

TEST_F(ForgeTest, PolishAndPromoteStoreTheItemTheServerSends) {
    Pick(401);
    ASSERT_TRUE(Click(page->promote_btn));
    ASSERT_TRUE(Answered(303));
    const auto promoted = BagItem(401);
    EXPECT_EQ(promoted->Quality(), 2);
    // The pick must follow to the item now in the bag, or the later clicks would work on the state
    // before the promotion.
    EXPECT_EQ(page->select_equip_data, promoted);
    EXPECT_EQ(game.Toasts().back(), "品质提升成功");

    // 401 is now at quality 2 and enhancement 2, below both limits, so no local refusal steps in
    // and each toast comes from the server's code. The same code has its own text per operation,
    // and codes without one give the unknown error.
    const struct {
        uint16_t number;
        int32_t code;
        const char* toast;
    } failures[] = {{302, -1, "材料不足，洗练失败"},
                    {302, 7, "未知错误"},
                    {303, -1, "材料不足!"},
                    {303, -3, "品质已达完美"},
                    {304, -1, "材料不足"},
                    {304, -3, "强化已达完美"},
                    {304, 2, "未知错误"}};
    for (const auto& c : failures) {
        SCOPED_TRACE(::testing::Message() << c.number << " " << c.code);
        server->ScriptReply(c.number, {platform::Boxed::From(c.code)});
        // Counted before the click so that the wait is for this answer and not an earlier one: 303
        // was already called once for the promotion, so its first failure waits for the second
        // call.
        const size_t before = Calls(c.number).size();
        ASSERT_TRUE(Click(c.number == 302   ? page->polish_btn
                          : c.number == 303 ? page->promote_btn
                                            : page->intensify_btn));
        ASSERT_TRUE(Answered(c.number, before + 1));
        EXPECT_EQ(game.Toasts().back(), c.toast);
        EXPECT_EQ(BagItem(401)->Quality(), 2);
        server->ClearScript(c.number);
    }
    dropped = true;
    server->ScriptDrop(302);
    ASSERT_TRUE(Click(page->polish_btn));
    // The loop sent 302 twice, so the dropped request is the third.
    ASSERT_TRUE(Answered(302, 3));
    // The deadline runs on the manual clock, so the time-out has to be brought about by hand; it
    // must log exactly one error.
    clock->Advance(5001);
    Settle();
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "超时"), 1u);
}

}  // namespace
}  // namespace game::testing
