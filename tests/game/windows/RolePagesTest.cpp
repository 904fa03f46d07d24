// The role window's pages over the fixture: the level page's sums and "Max", the star page's need, its
// local refusals, a star-up with exactly the fragments and the top, the attribute points with the
// popup, their refusal, and the point reset answered 0 and -1.

#include <gtest/gtest.h>

#include "RoleScene.h"
#include "game/shell/ProtoType.h"
#include "game/windows/AttrPointPanel.h"
#include "game/windows/PopBattleScore.h"
#include "game/windows/StarLevelUpPanel.h"
#include "game/windows/UpgradePage.h"
#include "platform/ui/Toggle.h"

namespace game::testing {
namespace {

using platform::Boxed;
using platform::ui::WidgetDriver;

class RolePagesTest : public RoleTest {
protected:
    // Opens the role window on the fighter and switches to the page of tab `tab`.
    template <class Page>
    Page& Show(const char* tab) {
        UI_RoleInfo& window = OpenFighter();
        auto* toggle = window.GetSceneObject()
                           .FindChild(std::string("Tabs/") + tab)
                           ->GetComponent<platform::ui::Toggle>();
        EXPECT_TRUE(WidgetDriver::Click(*toggle));
        return *window.GetSceneObject().GetComponentInChildren<Page>(false);
    }
    int32_t Fragments() {
        std::shared_ptr<Ashgrove::PropData> stack;
        return Global::player()->props_data.TryGetValue(kFighter, stack) ? stack->Count() : 0;
    }
    void GiveFragments(int32_t count) {
        World([&](Ashgrove::UserinfoData& player) {
            auto stack = std::make_shared<Ashgrove::PropData>();
            stack->SetId(900);
            stack->SetUid(player.Uid());
            stack->SetPid(kFighter);
            stack->SetCount(count);
            player.props_data.Set(kFighter, stack);
        });
        Global::player()->AddProp(kFighter, count);
    }
    std::vector<std::string> Stars(const std::vector<platform::Handle<platform::ui::Image>>& images) {
        std::vector<std::string> names;
        for (const auto& image : images) names.push_back(image->sprite->name);
        return names;
    }
    size_t Sent(ProtoType type) { return Calls(Number(type)).size(); }
};

TEST_F(RolePagesTest, TheLevelPageSumsFiveRowsInThousandsAndShowsMaxFromLevel100) {
    auto& page = Show<UpgradePage>("upgradeTog");
    EXPECT_EQ(page.need_ExpTmp->text, "6.1k");
    EXPECT_EQ(page.need5_ExpTmp->text, "44.3k");
    EXPECT_EQ(page.upgradeBtn->onClick.ListenerCount(), 1u);
    EXPECT_EQ(page.upgrade5Btn->onClick.ListenerCount(), 0u);
    EXPECT_EQ(page.need_CoinTmp->text, "");

    Record(kFighter).SetLevel(95);
    page.RefreshUI();
    EXPECT_EQ(page.need_ExpTmp->text, "541.6k");
    EXPECT_EQ(page.need5_ExpTmp->text, "2,823.8k");
    Record(kFighter).SetLevel(100);
    page.RefreshUI();
    EXPECT_EQ(page.need_ExpTmp->text, "Max");
    EXPECT_EQ(page.need5_ExpTmp->text, "Max");

    // The shipped rows end at 104: from 102 two of five are missing and add nothing.
    bool missing = false;
    EXPECT_EQ(UpgradePage::NeedExp(Global::tables().TBGrade, 95, 5, missing), 2823800);
    EXPECT_FALSE(missing);
    EXPECT_EQ(UpgradePage::NeedExp(Global::tables().TBGrade, 102, 5, missing), 1910040);
    EXPECT_TRUE(missing);

    const std::pair<int64_t, const char*> texts[] = {
        {12345, "12.3k"}, {0, "0.0k"}, {1234567, "1,234.6k"}, {1000000000, "1,000,000.0k"}, {50, "0.1k"}};
    for (const auto& [exp, text] : texts) EXPECT_EQ(UpgradePage::InThousands(exp), text) << exp;
}

TEST_F(RolePagesTest, AStarNeedsExactlyItsFragmentsAndStopsAtTheTop) {
    GiveFragments(79);
    auto& page = Show<StarLevelUpPanel>("starTog");
    EXPECT_EQ(page.StarUPInfoText->text, "下一星需要角色碎片数量:80");
    EXPECT_EQ(page.RoleFragmentImg->sprite, careers[0]->Icon);
    EXPECT_EQ(Stars(page.RankImgs), (std::vector<std::string>{"lit", "lit", "lit", "unlit", "unlit"}));
    ASSERT_TRUE(Click(page.StarUPButton));
    EXPECT_EQ(game.Toasts().back(), "角色碎片不足!");
    Settle();
    EXPECT_EQ(Sent(ProtoType::StarLevelUp), 0u);

    GiveFragments(80);
    EXPECT_EQ(Fragments(), 159);
    World([](Ashgrove::UserinfoData& player) { player.props_data[kFighter]->SetCount(80); });
    Global::player()->RemoveProp(kFighter, 79);
    ASSERT_TRUE(Click(page.StarUPButton));
    ASSERT_TRUE(game.Until([&] { return Record(kFighter).Rank() == 4; }));
    EXPECT_EQ(FirstValues(Number(ProtoType::StarLevelUp)), std::vector<int32_t>{kFighter});
    EXPECT_EQ(Fragments(), 0);
    EXPECT_EQ(game.Toasts().back(), "角色升星成功");
    EXPECT_EQ(page.StarUPInfoText->text, "下一星需要角色碎片数量:160");
    const std::vector<std::string> four = {"lit", "lit", "lit", "lit", "unlit"};
    EXPECT_EQ(Stars(page.RankImgs), four);
    EXPECT_EQ(Stars(SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_RoleInfo>()->RankImgs), four);
    EXPECT_EQ(Stars(FormationCell(0).rankImgs), four);
    // The fourth star adds 300 HP, 30 ATK, 20 DEF, 10 ARM, 5 crit and 20 crit damage: 30 + 30 + 20 + 10 +
    // 10 + 10.
    EXPECT_EQ(PopBattleScore::I()->ScoreAddTmp->text, "+110");

    // The server's refusals leave the record as it is.
    server->ScriptReply(Number(ProtoType::StarLevelUp), {Boxed::From(int32_t{-3})});
    GiveFragments(160);
    ASSERT_TRUE(Click(page.StarUPButton));
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "物品数量不足"; }));
    EXPECT_EQ(Record(kFighter).Rank(), 4);
    EXPECT_EQ(Fragments(), 160);

    // At the top (as many stars as star rows) the page says so and the click sends nothing.
    const size_t sent = Sent(ProtoType::StarLevelUp);
    Record(kFighter).SetRank(5);
    page.ReflashUI();
    EXPECT_EQ(page.StarUPInfoText->text, "角色星级星级已达上限!");
    // No star row gives the top's stats: the window logs it and draws the rest.
    EXPECT_GE(game.scene.Console().Count(platform::LogLevel::Error, "的属性无法计算"), 1u);
    EXPECT_EQ(Stars(SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_RoleInfo>()->RankImgs),
              std::vector<std::string>(5, "lit"));
    ASSERT_TRUE(Click(page.StarUPButton));
    EXPECT_EQ(game.Toasts().back(), "角色星级星级已达上限!");
    Settle();
    EXPECT_EQ(Sent(ProtoType::StarLevelUp), sent);
}

TEST_F(RolePagesTest, APointRaisesOneAttributeAndAnimatesThePower) {
    World([](Ashgrove::UserinfoData& player) { player.roles_data[kFighter]->SetTalentPoint(1); });
    Record(kFighter).SetTalentPoint(1);
    auto& page = Show<AttrPointPanel>("pointTog");
    EXPECT_EQ(page.strengthTmp->text, "力量:0");
    EXPECT_EQ(page.levelUpPointTmp->text, "剩余点数:1");
    ASSERT_TRUE(Click(page.strengthBtn));
    ASSERT_TRUE(game.Until([&] { return page.levelUpPointTmp->text == "剩余点数:0"; }));
    EXPECT_EQ(page.strengthTmp->text, "力量:1");
    EXPECT_EQ(page.enduranceTmp->text, "耐力:0");
    EXPECT_EQ(page.luckTmp->text, "气运:0");
    EXPECT_EQ(Calls(Number(ProtoType::AddPoint)).front().values.at(1).Get<int32_t>(), 1);
    // Strength: ATK + 50 and ArmorPenetration + 5.
    EXPECT_EQ(PopBattleScore::I()->ScoreAddTmp->text, "+55");

    ASSERT_TRUE(Click(page.luckBtn));
    EXPECT_EQ(game.Toasts().back(), "天赋点不足");
    Settle();
    EXPECT_EQ(Calls(Number(ProtoType::AddPoint)).size(), 1u);

    // The server has no point where the client saw one.
    Record(kFighter).SetTalentPoint(1);
    ASSERT_TRUE(Click(page.enduranceBtn));
    ASSERT_TRUE(
        game.Until([&] { return game.scene.Console().Count(platform::LogLevel::Error, "天赋点不足") == 1; }));
    EXPECT_EQ(Record(kFighter).Endurance(), 0);
    EXPECT_EQ(Record(kFighter).TalentPoint(), 1);
}

TEST_F(RolePagesTest, TheResetGoesOutUncheckedAndIsAnsweredBothWays) {
    World([](Ashgrove::UserinfoData& player) {
        player.roles_data[kFighter]->SetStrength(2);
        player.roles_data[kFighter]->SetLuck(1);
    });
    Record(kFighter).SetStrength(2);
    Record(kFighter).SetLuck(1);
    auto& page = Show<AttrPointPanel>("pointTog");
    EXPECT_EQ(page.strengthTmp->text, "力量:2");
    // Alice holds one reset card.
    ASSERT_TRUE(Click(page.Btn_ResetRolePoint));
    ASSERT_TRUE(game.Until([&] { return page.levelUpPointTmp->text == "剩余点数:3"; }));
    EXPECT_EQ(page.strengthTmp->text, "力量:0");
    EXPECT_EQ(game.Toasts().back(), "洗点成功!");
    EXPECT_FALSE(Global::player()->props_data.ContainsKey(1032));

    ASSERT_TRUE(Click(page.Btn_ResetRolePoint));
    ASSERT_TRUE(game.Until([&] { return game.Toasts().back() == "洗点卡不足!"; }));
    EXPECT_EQ(Calls(Number(ProtoType::ReqResetRolePoint)).size(), 2u);
}

}  // namespace
}  // namespace game::testing
