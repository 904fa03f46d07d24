// The role window over the fixture: the redraw of a role (costs, stats, power, bonds, career, stars),
// the power popup and when it shows, level-up and reset with their local refusals and the server's
// pushes, and the formation buttons by slot kind, at every open and inside a battle.

#include <gtest/gtest.h>

#include "RoleScene.h"
#include "game/data/constants/Configs.h"
#include "game/shell/ProtoType.h"
#include "game/shell/RoleManager.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipLook.h"
#include "game/windows/PopBattleScore.h"

namespace game::testing {
namespace {

using platform::Boxed;
using platform::ui::WidgetDriver;
using SrcFramework::Grid::GridType;
using SrcFramework::Runtime::Component::UIComponent;

// Tests of the role window itself. RoleTest supplies the scene: the lobby is open, and role 1000
// sits in formation slot 0. A test either changes the client's records directly and asks for a
// redraw, or sends a real click or push through the fixture server and waits for its effect. The
// server's world and the client's player are separate, so a request that should succeed needs both
// to agree.
class RoleWindowTest : public RoleTest {
protected:
    // Reads the label's parent, because a cost row is hidden as a whole; the label's own flag is
    // not looked at.
    static bool Shown(const UI_RoleInfo::TextRef& label) {
        return label->GetSceneObject().Parent()->ActiveSelf();
    }
    static bool Shown(const UI_RoleInfo::ButtonRef& button) { return button->GetSceneObject().ActiveSelf(); }
    PopBattleScore& Popup() { return *PopBattleScore::I(); }
    // Counts the calls of a type since the start of the test, so the expected numbers grow with
    // each request that goes out.
    size_t Sent(ProtoType type) { return Calls(Number(type)).size(); }
};

TEST_F(RoleWindowTest, TheRedrawShowsCostsStatsPowerBondsCareerAndStars) {
    UI_RoleInfo& window = OpenFighter();
    EXPECT_EQ(window.CoinTmp->text, "20,000");
    EXPECT_EQ(window.DiamondTmp->text, "1,000");
    EXPECT_EQ(window.ExpballTmp->text, "5,000");
    // Level 10: 10200 coins held, 6100 balls short, no break material.
    EXPECT_EQ(window.UpgradeNeedCoinTmp->text, "需要:10200");
    // White marks a cost that is covered (20000 against 10200), red one that is short (5000
    // against 6100).
    EXPECT_EQ(window.UpgradeNeedCoinTmp->color, platform::Color::White());
    EXPECT_EQ(window.UpgradeNeedExpballTmp->text, "需要:6100");
    EXPECT_EQ(window.UpgradeNeedExpballTmp->color, platform::Color::Red());
    EXPECT_FALSE(Shown(window.UpgradeNeedBreakTmp));
    EXPECT_FALSE(Shown(window.UpgradeNeedBlueBreakText));
    EXPECT_EQ(window.RoleLevelTmp->text, "Lv10");
    EXPECT_EQ(window.RoleNameTmp->text, "career0");
    EXPECT_EQ(window.RoleIcon->sprite, careers[0]->Icon);
    // The fixture joins two bond bits with OR into one fetterType; each set bit gives one name in
    // the text.
    EXPECT_EQ(window.Tex_Fetter->text, "血契, 火焰");
    EXPECT_EQ(window.CareerTmp->text, "刺客");
    EXPECT_EQ(platform::Color(window.CareerTmp->color),
              platform::Color(Configs::CareerColorDic()[cfg::CareerType::刺客]));
    // Base + three stars: CritRate 240 + 15 is 25 %, CriticalDamage 1560 is 156 %.
    EXPECT_EQ(window.attrNum_Text->text, "1901\n193\n97\n101\n37\n25%\n156%\n");
    EXPECT_EQ(window.RoleScoreTmp->text, "战力:2059");
    // StarIcons holds "unlit" at 0 and "lit" at 1, so the sprite names show how many of the five
    // images the rank of 3 has lit.
    std::vector<std::string> stars;
    for (const auto& star : window.RankImgs) stars.push_back(star->sprite->name);
    EXPECT_EQ(stars, (std::vector<std::string>{"lit", "lit", "lit", "unlit", "unlit"}));
    EXPECT_EQ(window.RoleSkillIcons[0]->sprite->name, "Skill_100");
    EXPECT_EQ(window.RoleSkillIcons[2]->sprite->name, "Skill_102");

    // Level 39 needs 3 break stones: 2 held is short, 3 is enough; the blue row stays hidden.
    Record(kFighter).SetLevel(39);
    Global::player()->AddProp(UI_RoleInfo::kBreakProp, 2);
    // The level and the props were changed directly, with no push from the server, so the redraw
    // has to be asked for.
    window.RefreshRoleUI(false);
    EXPECT_TRUE(Shown(window.UpgradeNeedBreakTmp));
    EXPECT_FALSE(Shown(window.UpgradeNeedBlueBreakText));
    EXPECT_EQ(window.UpgradeNeedBreakTmp->text, "需要:3");
    EXPECT_EQ(window.UpgradeNeedBreakTmp->color, platform::Color::Red());
    // Brings the held stones from 2 to exactly 3: an amount equal to the need already counts as
    // enough.
    Global::player()->AddProp(UI_RoleInfo::kBreakProp, 1);
    window.RefreshRoleUI(false);
    EXPECT_EQ(window.UpgradeNeedBreakTmp->color, platform::Color::White());
    EXPECT_EQ(window.RoleLevelTmp->text, "Lv39");
}

TEST_F(RoleWindowTest, WornSlotsShowTheirItemsWithEnhancementAndHideTheirCaptions) {
    // Builds a worn item from the values the slots depend on; the role id ties it to the fighter.
    const auto item = [](int32_t id, int16_t equipId, int16_t type, int16_t quality, int32_t enhance) {
        auto equip = std::make_shared<Ashgrove::EquipData>();
        equip->SetId(id);
        equip->SetEquip_id(equipId);
        equip->SetEquip_type(type);
        equip->SetQuality(quality);
        equip->SetEnhance(enhance);
        equip->SetEquipRoleid(kFighter);
        return equip;
    };
    Ashgrove::UserinfoData::WornItems worn(Ashgrove::UserinfoData::kWornSlots);
    // The two items sit at the index equal to their equip type, 0 and 2, with empty slots between
    // and after them.
    worn[0] = item(61, 5001, 0, 3, 12);
    worn[2] = item(62, 5101, 2, 1, 0);
    // Must come before OpenFighter, whose first draw is what the checks below look at.
    Global::player()->equips_data_role_wear.Set(kFighter, worn);
    UI_RoleInfo& window = OpenFighter();
    ASSERT_EQ(window.equipGrids.size(), 6u);
    // These lambdas look the objects up at each call, so they can be used again after the later
    // redraw.
    const auto slot = [&](size_t i) -> platform::SceneObject& {
        return window.equipGrids[i]->GetSceneObject();
    };
    // The search has to reach inactive objects too: an empty slot's cell is switched off, yet it
    // is still inspected below.
    const auto cell = [&](size_t i) -> platform::SceneObject& {
        return slot(i).GetComponentInChildren<EquipItemView>(true)->GetSceneObject();
    };
    const auto tint = [&](size_t i) { return cell(i).GetComponent<platform::ui::Image>()->color; };
    EXPECT_TRUE(cell(0).ActiveSelf());
    EXPECT_EQ(tint(0), EquipLook::QualityColor(3));
    EXPECT_TRUE(cell(0).FindChild("Text (TMP)")->ActiveSelf());
    EXPECT_EQ(cell(0).FindChild("Text (TMP)")->GetComponent<platform::ui::Text>()->text, "+12");
    EXPECT_FALSE(slot(0).FindChild("SlotName")->ActiveSelf());
    EXPECT_TRUE(cell(2).ActiveSelf());
    // An enhancement of 0 hides the label instead of showing "+0".
    EXPECT_FALSE(cell(2).FindChild("Text (TMP)")->ActiveSelf());
    EXPECT_EQ(tint(2), EquipLook::QualityColor(1));
    for (size_t empty : {1u, 3u, 4u, 5u}) {
        EXPECT_FALSE(cell(empty).ActiveSelf()) << empty;
        EXPECT_EQ(tint(empty), platform::Color::White()) << empty;
        EXPECT_TRUE(slot(empty).FindChild("SlotName")->ActiveSelf()) << empty;
    }

    // Taken off: the slot empties at the next redraw.
    worn[0] = nullptr;
    Global::player()->equips_data_role_wear.Set(kFighter, worn);
    window.RefreshRoleUI(false);
    // This slot held a quality 3 item a moment ago, so the redraw must undo the earlier one: hide
    // the cell, reset the tint to white and bring the caption back.
    EXPECT_FALSE(cell(0).ActiveSelf());
    EXPECT_EQ(tint(0), platform::Color::White());
    EXPECT_TRUE(slot(0).FindChild("SlotName")->ActiveSelf());
}

TEST_F(RoleWindowTest, ThePowerIsSummedInSinglePrecisionAndReadBackByCharacters) {
    struct Case {
        SrcFramework::NumericalBase panel;
        int32_t power;
    };
    // Takes the values in the order in which the window's attribute text lists them.
    const auto panel = [](int32_t hp, int32_t atk, int32_t def, int32_t speed, int32_t pen, int32_t crit,
                          int32_t critDamage) {
        SrcFramework::NumericalBase p;
        p.MaxHP = hp;
        p.ATK = atk;
        p.Defence = def;
        p.ActionSpeed = speed;
        p.ArmorPenetration = pen;
        p.CritRate = crit;
        p.CriticalDamage = critDamage;
        return p;
    };
    // The results fit a tenth per HP, two per crit, a half per crit damage, 2.5 per speed and one
    // for the rest. First row: 190.1 + 193 + 97 + 252.5 + 37 + 510 + 780 = 2059.6, cut to 2059.
    // Second row: 16777216 + 1, which a float rounds back to 16777216. Third row: -1.5 becomes -1,
    // where rounding down would give -2.
    const Case cases[] = {
        {panel(1901, 193, 97, 101, 37, 255, 1560), 2059},
        // 2^24 + 1 is no float: a double sum would give 16777217.
        {panel(0, 16777216, 0, 0, 0, 0, 2), 16777216},
        // Truncated toward zero.
        {panel(-15, 0, 0, 0, 0, 0, 0), -1},
        {panel(0, 0, 0, 0, 0, 0, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UI_RoleInfo::RoleBattlePower(c.panel), c.power);

    // Reads the number back from the label's text. A minus sign is accepted, while a missing
    // number or a trailing letter gives nullopt, so "no power shown" stays distinct from a power
    // of 0.
    EXPECT_EQ(UI_RoleInfo::ShownPower("战力:1200"), 1200);
    EXPECT_EQ(UI_RoleInfo::ShownPower("战力:-50"), -50);
    EXPECT_EQ(UI_RoleInfo::ShownPower("战力:"), std::nullopt);
    EXPECT_EQ(UI_RoleInfo::ShownPower("战力:12a"), std::nullopt);
    EXPECT_EQ(UI_RoleInfo::ShownPower(""), std::nullopt);
}

TEST_F(RoleWindowTest, ThePopupCountsDownAndHidesAndAnEqualPowerShowsNothing) {
    PopBattleScore& popup = Popup();
    popup.Show(1200, 1200);
    EXPECT_FALSE(popup.isShow);
    EXPECT_FALSE(popup.GetSceneObject().ActiveSelf());

    // The old power comes first, the new one second; the sign and the colour follow new minus old.
    popup.Show(1200, 1150);
    EXPECT_TRUE(popup.isShow);
    EXPECT_EQ(popup.ScoreAddTmp->text, "-50");
    EXPECT_EQ(popup.ScoreAddTmp->color, platform::Color::Red());
    // The Settle amounts add up: at 30 the number is still on its way, at 62 it has reached 1150,
    // at 97 the popup is still up and at 102 it is gone.
    Settle(30);
    // Only the range is checked midway, so the test does not depend on the exact course of the
    // count.
    EXPECT_LT(popup.BattleScore, 1200);
    EXPECT_GT(popup.BattleScore, 1150);
    EXPECT_EQ(popup.ScoreTmp->text, "战力:" + std::to_string(popup.BattleScore));
    Settle(32);
    EXPECT_EQ(popup.BattleScore, 1150);
    EXPECT_EQ(popup.ScoreTmp->text, "战力:1150");
    Settle(35);
    EXPECT_TRUE(popup.GetSceneObject().ActiveSelf());
    Settle(5);
    EXPECT_FALSE(popup.isShow);
    EXPECT_FALSE(popup.GetSceneObject().ActiveSelf());

    // Shown again after it has hidden itself, now with a gain: an explicit plus sign and green.
    popup.Show(1150, 1200);
    EXPECT_EQ(popup.ScoreAddTmp->text, "+50");
    EXPECT_EQ(popup.ScoreAddTmp->color, (platform::Color{0, 1, 0, 1}));
}

TEST_F(RoleWindowTest, APushedRoleAnimatesOnlyAChangedPower) {
    UI_RoleInfo& window = OpenFighter();
    // The push carries a copy with equal values, so the role arrives anew while its power stays
    // 2059.
    auto same = fixture::FixtureWorld::Copy(Global::player()->roles_data[kFighter]);
    ASSERT_TRUE(Push({fixture::Push{"OnRoleInfoChange", 0, {Boxed::From(same)}}}));
    EXPECT_FALSE(Popup().isShow);
    EXPECT_EQ(window.RoleScoreTmp->text, "战力:2059");

    auto stronger = fixture::FixtureWorld::Copy(Global::player()->roles_data[kFighter]);
    // One endurance point: MaxHP + 100 and Defence + 50, power + 60.
    stronger->SetEndurance(1);
    // The client's own record must still be the old one here, which is why the endurance was set
    // on a copy; the window then goes from 2059 to 2119.
    ASSERT_TRUE(Push({fixture::Push{"OnRoleInfoChange", 0, {Boxed::From(stronger)}}}));
    EXPECT_TRUE(Popup().isShow);
    EXPECT_EQ(Popup().ScoreAddTmp->text, "+60");
    EXPECT_EQ(window.RoleScoreTmp->text, "战力:2119");
}

TEST_F(RoleWindowTest, LevelUpIsRefusedWithoutMaterialsAndArrivesAsPushes) {
    UI_RoleInfo& window = OpenFighter();
    // The coins suffice, but 5000 balls are below the 6100 needed, so the client refuses by
    // itself.
    ASSERT_TRUE(Click(window.UpgradeBtn));
    EXPECT_EQ(game.Toasts().back(), "升级材料不足!");
    // Gives a wrongly sent request time to arrive; without it the count of 0 would prove little.
    Settle();
    EXPECT_EQ(Sent(ProtoType::ReqRoleUpgrade), 0u);

    World([](Ashgrove::UserinfoData& player) { player.SetExpball(10000); });
    // Both sides get the balls: the client's number passes the local check, the server's pays for
    // the level.
    Global::player()->SetExpball(10000);
    ASSERT_TRUE(Click(window.UpgradeBtn));
    ASSERT_TRUE(game.Until([&] { return window.RoleLevelTmp->text == "Lv11"; }));
    EXPECT_EQ(FirstValues(Number(ProtoType::ReqRoleUpgrade)), std::vector<int32_t>{kFighter});
    // Level, wallet and toast are each waited for, as they need not arrive together. The wallet
    // ends at 20000 - 10200 = 9800 coins and 10000 - 6100 = 3900 balls.
    ASSERT_TRUE(game.Until([&] { return window.CoinTmp->text == "9,800"; }));
    EXPECT_EQ(window.ExpballTmp->text, "3,900");
    EXPECT_EQ(Record(kFighter).TalentPoint(), 1);
    ASSERT_TRUE(
        game.Until([&] { return !game.Toasts().empty() && game.Toasts().back() == "角色升级成功!"; }));

    // The server finds too few balls where the client saw enough: refused, nothing changes.
    World([](Ashgrove::UserinfoData& player) { player.SetExpball(0); });
    // Refilled on the client only, so that the click passes the local check and the refusal comes
    // from the server.
    Global::player()->SetExpball(10000);
    Global::player()->SetCoin(20000);
    ASSERT_TRUE(Click(window.UpgradeBtn));
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "角色升级失败!"; }));
    EXPECT_EQ(Record(kFighter).Level(), 11);

    server->ScriptDrop(Number(ProtoType::ReqRoleUpgrade), 1);
    ASSERT_TRUE(Click(window.UpgradeBtn));
    // The third request: one succeeded, one was refused by the server, and this one gets no
    // answer. It must be out before the clock moves, or there would be no pending call to time
    // out.
    ASSERT_TRUE(game.Until([&] { return Sent(ProtoType::ReqRoleUpgrade) == 3; }));
    clock->Advance(5001);
    ASSERT_TRUE(game.Until(
        [&] { return game.scene.Console().Count(platform::LogLevel::Error, "ReqRoleUpgrade 超时!") == 1; }));
}

TEST_F(RoleWindowTest, ResetAsksItsPriceAndTestsDiamondsBeforeTheLevel) {
    struct Case {
        int32_t rid;
        int64_t diamonds;
        const char* cost;
        const char* toast;
    };
    // The price is 50 diamonds per level: 50 at level 1 and 500 at level 10. The amounts 499 and
    // 49 are each one short.
    const Case cases[] = {
        {kReserve, 1000, "50", "重置角色必须大于1级!"},
        {kFighter, 499, "500", "钻石不足!"},
        // Both short: the diamonds are named.
        {kReserve, 49, "50", "钻石不足!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rid);
        Global::player()->SetDiamond(c.diamonds);
        // The fighter is opened from its formation slot, the reserve from the bag, where it is the
        // only role.
        UI_RoleInfo& window = c.rid == kFighter ? OpenFighter() : OpenRole(*BagCell(0));
        ASSERT_TRUE(Click(window.ResetBtn));
        EXPECT_EQ(game.DialogTitle(), "角色重置");
        EXPECT_EQ(game.DialogText(), std::string("是否重置此角色?(消耗钻石:") + c.cost +
                                         ")\n重置后角色等级、加点会变为初始状态并返还所有材料。");
        // The dialog opens even when the reset cannot be paid for; the diamonds and the level are
        // tested after Ok.
        ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn));
        EXPECT_EQ(game.Toasts().back(), c.toast);
        window.CloseUI();
    }
    Settle();
    EXPECT_EQ(Sent(ProtoType::ReqRoleReset), 0u);

    Global::player()->SetDiamond(1000);
    UI_RoleInfo& window = OpenFighter();
    ASSERT_TRUE(Click(window.ResetBtn));
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Cancel_Btn));
    Settle();
    EXPECT_EQ(Sent(ProtoType::ReqRoleReset), 0u);
    ASSERT_TRUE(Click(window.ResetBtn));
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn));
    ASSERT_TRUE(game.Until([&] { return window.RoleLevelTmp->text == "Lv1"; }));
    ASSERT_TRUE(game.Until([&] { return window.DiamondTmp->text == "500"; }));
    // The coins of levels 1 to 9 come back.
    ASSERT_TRUE(game.Until([&] { return Global::player()->Coin() == 20000 + 30300; }));
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "角色重置成功!"; }));

    server->ScriptReply(Number(ProtoType::ReqRoleReset), {Boxed::From(int32_t{-1})});
    // The reset has left the role at level 1, which the client would refuse locally. Level 5
    // passes, and its price of 250 is covered by the remaining 500 diamonds, so the scripted -1 is
    // reached.
    Record(kFighter).SetLevel(5);
    ASSERT_TRUE(Click(window.ResetBtn));
    ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn));
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "角色重置失败!"; }));
    EXPECT_EQ(Record(kFighter).Level(), 5);
}

TEST_F(RoleWindowTest, TheFormationButtonsFollowTheSlotAndAreBoundOncePerOpen) {
    struct Case {
        GridType type;
        bool battleShown;
        bool bagShown;
    };
    const Case cases[] = {
        {GridType::战斗角色, false, true},
        {GridType::背包角色, true, false},
        {GridType::备战角色, true, true},
    };
    UI_RoleInfo& window = OpenFighter();
    for (const Case& c : cases) {
        window.CloseUI();
        EXPECT_EQ(window.BattleBtn->onClick.ListenerCount(), 0u);
        // Called directly with each slot kind, without reopening the window. Both buttons get
        // their handler even when one of them is hidden.
        window.RefalshUIButton(window.target, c.type);
        EXPECT_EQ(Shown(window.BattleBtn), c.battleShown);
        EXPECT_EQ(Shown(window.PutBagBtn), c.bagShown);
        EXPECT_EQ(window.BattleBtn->onClick.ListenerCount(), 1u);
        EXPECT_EQ(window.PutBagBtn->onClick.ListenerCount(), 1u);
    }
    window.CloseUI();
    EXPECT_TRUE(Shown(window.BattleBtn));
    EXPECT_TRUE(Shown(window.PutBagBtn));

    // Three opens, one handler each: the fighter goes to the bag once and the window closes.
    for (int i = 0; i < 3; ++i) {
        // Closing drops the handlers. If they piled up over the opens, one click would run the
        // move several times.
        window.CloseUI();
        OpenFighter();
    }
    EXPECT_EQ(window.PutBagBtn->onClick.ListenerCount(), 1u);
    ASSERT_TRUE(Click(window.PutBagBtn));
    EXPECT_FALSE(window.GetSceneObject().ActiveSelf());
    EXPECT_EQ(RoleManager::I()->roleList_Battle[0], nullptr);
    // The fighter has joined the reserve in the bag.
    EXPECT_EQ(RoleManager::I()->roleList_InBag.size(), 2u);
    EXPECT_FALSE(FormationCell(0).GetSceneObject().ActiveSelf());
    // The whole list is compared, so the journal must hold exactly one one-way message.
    ASSERT_TRUE(game.Until([&] {
        return server->Journal().NumbersOf(fixture::FixtureJournal::Kind::OneWay) ==
               std::vector<uint16_t>{294};
    }));

    // In a battle the lobby is closed: neither button is offered.
    UIComponent::CloseUI<UI_Main>();
    // Both roles are in the bag by now, so the cell at index 0 is filled whichever role comes
    // first.
    UI_RoleInfo& inBattle = OpenRole(*BagCell(0));
    EXPECT_FALSE(Shown(inBattle.BattleBtn));
    EXPECT_FALSE(Shown(inBattle.PutBagBtn));
}

}  // namespace
}  // namespace game::testing
