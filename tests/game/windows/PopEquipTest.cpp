// The equipment detail popup: the buttons each panel offers, the stats it shows, career and level
// refusals, equipping and taking off against the bag's capacity, compare, lock and the confirmations.

#include <gtest/gtest.h>

#include "EquipScene.h"
#include "game/data/constants/Configs.h"

namespace game::testing {
namespace {

using Kind = fixture::FixtureJournal::Kind;

// The tests open the popup with a panel index and an item, click one of its buttons and then check
// three places: the client's copy of the bag and worn slots, the toasts, and the calls the fixture
// server recorded. SetUp fills the server's world, logs in and leaves the role window open, so a
// test can also see whether that window's power label was redrawn. Many checks run straight after
// the click because the client's copy changes before the reply; checks on the server's side wait
// for the answer first.
class PopEquipTest : public EquipTest {
protected:
    // The bag, the worn item and the role's level go into the server's world before Enter, so that
    // the login brings them to the client.
    void SetUp() override {
        EquipTest::SetUp();
        // 301 the healer-and-assassin staff (level 10, base stats 100 and 10); 302 a dagger for
        // assassins; 303 an off-hand of warriors; 304 an upper garment; role 7 wears 305 (upper garment).
        SeedBag({{301, 5901, 2, 5, 0, {}, -1},
                 {302, 5301, 1, 0, 0, {}, -1},
                 {303, 5601, 1, 0, 0, {}, -1},
                 {304, 5101, 3, 0, 1, {}, -1}});
        server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
            auto worn = Item({305, 5101, 0, 0, 0, {}, -1});
            worn->SetEquipRoleid(kRole);
            // Only slot 1 is filled. Slot 0, the main weapon's, stays empty, so 301 can be worn
            // with nothing to take off and has nothing to compare with.
            Ashgrove::UserinfoData::WornItems slots(Ashgrove::UserinfoData::kWornSlots);
            slots[1] = worn;
            player.equips_data_role_wear.Set(kRole, slots);
            player.roles_data[kRole]->SetLevel(10);
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // window still null.
        ASSERT_TRUE(Enter());
        window = &OpenRole();
    }
    // Items opened with index 0 or 2 appear in panel 1, worn items opened with index 1 in panel 2.
    PopEquipPanel& Panel(int which) { return which == 1 ? *popup->PopEquipPanel1 : *popup->PopEquipPanel2; }
    // Which of the six buttons are shown: resolve, lock, compare, wear, up, unfix.
    std::vector<bool> Buttons(PopEquipPanel& panel) {
        // ActiveSelf is the button's own flag, so the result does not depend on whether the panel
        // around it is shown.
        std::vector<bool> shown;
        for (auto* button : {&panel.Btn_Resolve, &panel.Btn_Lock, &panel.Btn_Compare, &panel.Btn_Wear,
                             &panel.Btn_Up, &panel.Btn_Unfix})
            shown.push_back((*button)->GetSceneObject().ActiveSelf());
        return shown;
    }
    // Fills the local bag with plain items up to `count`.
    void FillBag(int32_t count) {
        // Only the client's copy is filled; the server's world keeps its own bag. Starting from
        // the four seeded items, a count of 200 adds 196, with ids 1000 to 1195. Tests remove id
        // 1000 to free exactly one place.
        auto& bag = Global::player()->equips_data_inbag;
        for (int32_t id = 1000; bag.Count() < count; ++id) bag.Set(id, Item({id, 5001, 0, 0, 0, {}, -1}));
    }
    // Reads the client's copy afresh on each call and gives null for an empty slot, so compare
    // with nullptr before using a slot that may be empty.
    std::shared_ptr<Ashgrove::EquipData> Worn(size_t slot) {
        return Global::player()->equips_data_role_wear[kRole][slot];
    }
    UI_RoleInfo* window = nullptr;
    // The role window's battle power label, which its redraw rewrites.
    std::string Power() const { return window->RoleScoreTmp->text; }
};

TEST_F(PopEquipTest, EachPanelIndexShowsItsButtons) {
    popup->OpenPanel(0, BagItem(301));
    EXPECT_EQ(Buttons(Panel(1)), (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_EQ(Panel(1).Btn_Lock->GetSceneObject().GetComponentInChildren<platform::ui::Text>()->text, "锁定");
    // There is no Hide in between: opening a worn item leaves panel 1 as it was, which the compare
    // view relies on.
    popup->OpenPanel(1, Worn(1));
    EXPECT_TRUE(Panel(1).GetSceneObject().ActiveSelf());
    EXPECT_EQ(Buttons(Panel(2)), (std::vector<bool>{false, true, false, false, false, true}));
    Pop_Equip::Hide(true);
    EXPECT_FALSE(Panel(1).GetSceneObject().ActiveSelf());
    // Hiding switches off each button's own flag too, so the next open starts from none shown.
    EXPECT_EQ(Buttons(Panel(1)), std::vector<bool>(6, false));

    // View only: the item is shown, nothing is offered or bound.
    popup->OpenPanel(2, BagItem(301));
    EXPECT_EQ(Panel(1).PanelIndex, 2);
    EXPECT_EQ(Buttons(Panel(1)), std::vector<bool>(6, false));
    EXPECT_EQ(Panel(1).Name_Tmp->text, "双生杖");
    // The same buttons were offered by the index 0 open above, so a zero count also shows that no
    // earlier handler is left over.
    for (auto* button : {&Panel(1).Btn_Resolve, &Panel(1).Btn_Lock, &Panel(1).Btn_Wear})
        EXPECT_EQ((*button)->onClick.ListenerCount(), 0u);
}

TEST_F(PopEquipTest, TheBaseStatsFollowTheBaseStatAffixAndTheEnhancement) {
    auto item = BagItem(301);
    // Type 7 raises the base stats by 20 percent; type 4 adds 12 action speed and must leave both
    // base stats alone.
    item->SetEquip_attribute(std::string(R"([{"type":7,"Num":20},{"type":4,"Num":12}])"));
    popup->OpenPanel(0, item);
    PopEquipPanel& panel = Panel(1);
    // At +5 the base 100 becomes 120, and the 20 percent affix makes that 144. The second stat
    // goes from 10 to 14.4 and is shown as 14.
    EXPECT_EQ(panel.Prop1_Tmp->text, "<color=yellow>攻击力</color>:144");
    EXPECT_EQ(panel.Prop2_Tmp->text, "<color=yellow>护甲穿透</color>:14");
    EXPECT_EQ(panel.Level_Tmp->text, "+5");
    EXPECT_EQ(panel.ReqLevel_Tmp->text, "<color=yellow>等级要求</color>:10");
    EXPECT_EQ(panel.ReqCareer_Tmp->text, "<color=yellow>职业需求</color>:刺客, 奶妈");
    EXPECT_EQ(panel.Type_Tmp->text, "主武器");
    EXPECT_EQ(panel.Score_Tmp->text, "评分:0");
    EXPECT_EQ(panel.Name_Tmp->color, EquipLook::QualityColor(2));
    const auto& tiers = Configs::T_Color();
    const auto& attrs = Global::tables().TBAttr;
    // The expected tiers come from the game's own lookup, so the test checks how the tier and its
    // colour are placed in the text and survives changes to the tier table.
    const int32_t t7 = Configs::GetTLevel(attrs, {AttributeType::装备基础属性提升, 20}, 10);
    const int32_t t4 = Configs::GetTLevel(attrs, {AttributeType::行动速度, 12}, 10);
    EXPECT_EQ(panel.AdditionPropName_Tmp->text,
              fmt::format("<color={0}>[T{1}]</color>装备基础属性提升\n<color={2}>[T{3}]</color>行动速度\n",
                          tiers[t7], t7, tiers[t4], t4));
    EXPECT_EQ(panel.AdditionPropValue_Tmp->text, "+20%\n+12\n");

    // Reopening on the same panel must replace the affix text, not append to it. Without the affix
    // only the enhancement is left: 100 becomes 120.
    item->SetEquip_attribute(std::string("[]"));
    popup->OpenPanel(0, item);
    EXPECT_EQ(panel.Prop1_Tmp->text, "<color=yellow>攻击力</color>:120");
    EXPECT_EQ(panel.AdditionPropName_Tmp->text, "");
}

TEST_F(PopEquipTest, CareersAndLevelsDecideWhoMayWear) {
    const auto& equips = Global::tables().TBEquip;
    SrcFramework::RoleEntityData warrior;
    warrior.careerType = cfg::CareerType::战士;
    SrcFramework::RoleEntityData assassin;
    assassin.careerType = cfg::CareerType::刺客;
    // A true result means the career is refused: the assassins' dagger gives false for an assassin
    // and true for a warrior.
    EXPECT_FALSE(PopEquipPanel::CanEquipByType(*equips[5001], warrior));  // career 0: everyone
    EXPECT_FALSE(PopEquipPanel::CanEquipByType(*equips[5301], assassin));
    EXPECT_TRUE(PopEquipPanel::CanEquipByType(*equips[5301], warrior));

    // The window's role is an assassin: the warriors' off-hand is refused.
    popup->OpenPanel(0, BagItem(303));
    ASSERT_TRUE(Click(Panel(1).Btn_Wear));
    Settle();
    EXPECT_EQ(game.Toasts().back(), "职业不符, 无法装备");
    EXPECT_NE(BagItem(303), nullptr);

    // One level below what 301 asks. Its careers include the assassin, so the level is the only
    // reason left to refuse.
    Global::player()->roles_data[kRole]->SetLevel(9);
    popup->OpenPanel(0, BagItem(301));
    ASSERT_TRUE(Click(Panel(1).Btn_Wear));
    Settle();
    EXPECT_EQ(game.Toasts().back(), "等级不足, 无法穿戴");
    EXPECT_FALSE(popup->GetSceneObject().ActiveSelf());
    // Covers both refusals above: neither the career nor the level case may send the equip call.
    EXPECT_TRUE(Calls(292).empty());

    Global::player()->roles_data[kRole]->SetLevel(10);
    // Redrawn at the restored level 10 before the power is noted, so that the later difference
    // comes from the item and not from the level.
    window->RefreshRoleUI(false);
    const std::string before = Power();
    popup->OpenPanel(0, BagItem(301));
    ASSERT_TRUE(Click(Panel(1).Btn_Wear));
    // No wait comes first: the item moves from bag to slot in the client's copy as part of the
    // click.
    EXPECT_EQ(Worn(0)->Id(), 301);
    EXPECT_EQ(Worn(0)->EquipRoleid(), kRole);
    EXPECT_EQ(BagItem(301), nullptr);
    // The role window is redrawn with the new item's power.
    EXPECT_NE(Power(), before);
    ASSERT_TRUE(Answered(292));
    const auto call = Calls(292).at(0);
    EXPECT_EQ(call.values.at(0).Get<uint16_t>(), kRole);
    EXPECT_EQ(call.values.at(1).Get<int32_t>(), 301);
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Info, "装备成功"), 1u);
}

TEST_F(PopEquipTest, TakingOffNeedsRoomInTheBag) {
    // 200 items is the full bag: taking off is refused at 200 and allowed at 199.
    FillBag(200);
    popup->OpenPanel(1, Worn(1));
    ASSERT_TRUE(Click(Panel(2).Btn_Unfix));
    Settle();
    EXPECT_EQ(game.Toasts().back(), "请先清理背包");
    EXPECT_NE(Worn(1), nullptr);
    EXPECT_TRUE(Calls(293).empty());

    Global::player()->equips_data_inbag.Remove(1000);
    popup->OpenPanel(1, Worn(1));
    ASSERT_TRUE(Click(Panel(2).Btn_Unfix));
    EXPECT_EQ(Worn(1), nullptr);
    EXPECT_EQ(Global::player()->equips_data_inbag.Count(), 200);
    // An item back in the bag belongs to no role, which is written as role id 0.
    EXPECT_EQ(BagItem(305)->EquipRoleid(), 0);
    ASSERT_TRUE(Answered(293));
    EXPECT_EQ(Calls(293).at(0).values.at(1).Get<uint16_t>(), 1);
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Info, "脱下成功"), 1u);
}

TEST_F(PopEquipTest, EquippingOverAWornItemWithAFullBagChangesAndSendsNothing) {
    // The swap would leave the count unchanged, yet it is refused: the worn item needs a free
    // place before the new one leaves the bag.
    FillBag(200);
    const std::string before = Power();
    popup->OpenPanel(0, BagItem(304));
    ASSERT_TRUE(Click(Panel(1).Btn_Wear));
    Settle();
    EXPECT_EQ(game.Toasts().back(), "请先清理背包");
    EXPECT_EQ(Worn(1)->Id(), 305);
    EXPECT_NE(BagItem(304), nullptr);
    EXPECT_EQ(BagItem(305), nullptr);
    EXPECT_EQ(Power(), before);

    // With room the worn item goes to the bag first, then the new one on.
    Global::player()->equips_data_inbag.Remove(1000);
    popup->OpenPanel(0, BagItem(304));
    ASSERT_TRUE(Click(Panel(1).Btn_Wear));
    EXPECT_EQ(Worn(1)->Id(), 304);
    EXPECT_EQ(BagItem(305)->EquipRoleid(), 0);
    ASSERT_TRUE(Answered(293));
    ASSERT_TRUE(Answered(292));
    // The server accepted both the taking off and the equipping, so the client did not run ahead
    // of what the server allows.
    EXPECT_TRUE(server->Journal().Of(Kind::Refused).empty());
}

TEST_F(PopEquipTest, CompareOpensTheWornItemBesideOrSaysThereIsNone) {
    popup->OpenPanel(0, BagItem(301));  // a main weapon: slot 0 is empty
    ASSERT_TRUE(Click(Panel(1).Btn_Compare));
    Settle();
    EXPECT_EQ(game.Toasts().back(), "当前未装备, 无比对目标");
    EXPECT_FALSE(Panel(2).GetSceneObject().ActiveSelf());

    popup->OpenPanel(0, BagItem(304));
    ASSERT_TRUE(Click(Panel(1).Btn_Compare));
    EXPECT_TRUE(Panel(1).GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Panel(2).GetSceneObject().ActiveSelf());
    EXPECT_EQ(Panel(2).Name_Tmp->text, "布甲");
}

TEST_F(PopEquipTest, LockAndUnlockSendTheRowKeyedColumnChange) {
    const std::string before = Power();
    for (int32_t expected : {1, 0}) {
        popup->OpenPanel(0, BagItem(302));
        // The caption names what the click will do, not the present state: an unlocked item offers
        // "锁定", a locked one "解锁".
        EXPECT_EQ(Panel(1).Btn_Lock->GetSceneObject().GetComponentInChildren<platform::ui::Text>()->text,
                  expected == 1 ? "锁定" : "解锁");
        ASSERT_TRUE(Click(Panel(1).Btn_Lock));
        EXPECT_EQ(BagItem(302)->Islock(), expected);
        // Each click closes the popup, which is why every pass opens it again.
        EXPECT_FALSE(popup->GetSceneObject().ActiveSelf());
    }
    EXPECT_EQ(Power(), before);
    ASSERT_TRUE(game.Until([&] { return server->Journal().Of(Kind::Column).size() >= 2; }));
    const auto changes = server->Journal().Of(Kind::Column);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(changes[i].number, 7104);
        ASSERT_EQ(changes[i].values.size(), 2u);
        // The change carries the item's row id and then the new value; the journal keeps the click
        // order, 1 for the lock and 0 for the unlock.
        EXPECT_EQ(changes[i].values[0].Get<int32_t>(), 302);
        EXPECT_EQ(changes[i].values[1].Get<int32_t>(), i == 0 ? 1 : 0);
    }
    EXPECT_TRUE(server->Journal().Of(Kind::Refused).empty());
}

TEST_F(PopEquipTest, ResolveAndTheUpgradeStoneAskFirst) {
    popup->OpenPanel(0, BagItem(302));
    ASSERT_TRUE(Click(Panel(1).Btn_Resolve));
    // The click on resolve only asks; the call goes out after the dialog's OK.
    EXPECT_TRUE(game.DialogShown());
    EXPECT_EQ(game.DialogText(), "确定分解这件装备吗? (分解后无法恢复)");
    EXPECT_EQ(game.DialogTitle(), "");
    ASSERT_TRUE(Click(game.toasts->Dialog_Ok_Btn));
    ASSERT_TRUE(Answered(311));
    EXPECT_EQ(BagItem(302), nullptr);

    popup->OpenPanel(0, BagItem(301));
    ASSERT_TRUE(Click(Panel(1).Btn_Up));
    EXPECT_EQ(game.DialogTitle(), "装备提升");
    EXPECT_EQ(game.DialogText(), "是否使用装备提升石?(随机替换1个词条，蓝色品质以上)");
    // The popup stays open beneath the question and closes only once OK is clicked.
    EXPECT_TRUE(popup->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(Click(game.toasts->Dialog_Ok_Btn));
    EXPECT_FALSE(popup->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(Answered(326));
    EXPECT_EQ(FirstValues(326), std::vector<int32_t>{301});
}

}  // namespace
}  // namespace game::testing
