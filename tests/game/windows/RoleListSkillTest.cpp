// The role list, the skill window, the handbook and the guide over the fixture: bag cells past the
// roster and empty formation slots hidden, stars by rank, one click handler per cell; the skill texts
// and costs, the first skill selected at every open, the level gate, the upgrade's reply replacing the
// whole skills column; the handbook's raw texts and the guide's tabs.

#include <gtest/gtest.h>

#include "RoleScene.h"
#include "game/shell/ProtoType.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/windows/UI_Guide.h"
#include "game/windows/UI_HandBook.h"
#include "game/windows/UI_RoleSkill.h"
#include "platform/ui/Toggle.h"

namespace game::testing {
namespace {

using platform::Boxed;
using platform::ui::WidgetDriver;
using SrcFramework::Runtime::Component::UIComponent;

// The tests click through the windows as a player would and compare the drawn labels with the
// client's role record and with the calls the fixture server received. The fighter's skill levels
// are one text such as "[3,1,1]", whose positions match the order of the skill buttons, so a test
// can write the record directly or script a reply and then see which of the two the window
// follows. An upgrade changes the record and the labels only when its reply arrives, so those
// checks wait.
class RoleListSkillTest : public RoleTest {
protected:
    // The skill window is reached through the role window's button, so that window opens first.
    // EXPECT is used because GoogleTest's ASSERT macros need a function returning void.
    UI_RoleSkill& OpenSkills() {
        UI_RoleInfo& window = OpenFighter();
        EXPECT_TRUE(Click(window.SkillBtn));
        return *UIComponent::GetPanel<UI_RoleSkill>();
    }
    static std::string Label(const platform::Handle<platform::SceneObject>& item, const char* child) {
        return item->FindChild(child)->GetComponent<platform::ui::Text>()->text;
    }
    // Takes the levels from the drawn labels, not from the record, so it shows whether the window
    // was redrawn.
    static std::vector<std::string> Levels(UI_RoleSkill& window) {
        std::vector<std::string> levels;
        for (const auto& item : window.skillBtnItems) levels.push_back(Label(item, "Level_Text"));
        return levels;
    }
    static bool ClickItem(const platform::Handle<platform::SceneObject>& item) {
        return WidgetDriver::Click(*item->GetComponent<platform::ui::Button>());
    }
    // A cell keeps all five star images at any rank and swaps their sprites, so the rank is the
    // number of sprites named "lit", not the size of the list.
    static int32_t Lit(const RoleItemView& cell) {
        int32_t lit = 0;
        for (const auto& star : cell.rankImgs) lit += star->sprite->name == "lit" ? 1 : 0;
        return lit;
    }
};

TEST_F(RoleListSkillTest, TheListHidesEmptyCellsAndDrawsStarsWithOneHandler) {
    RoleItemView* reserve = BagCell(0);
    ASSERT_NE(reserve, nullptr);
    EXPECT_TRUE(reserve->GetSceneObject().ActiveSelf());
    EXPECT_EQ(reserve->data->EntityId, kReserve);
    EXPECT_EQ(Lit(*reserve), 0);
    for (int32_t index : {1, 2, 7}) EXPECT_FALSE(BagCell(index)->GetSceneObject().ActiveSelf()) << index;
    EXPECT_EQ(FormationCell(0).data->EntityId, kFighter);
    EXPECT_EQ(Lit(FormationCell(0)), 3);
    EXPECT_EQ(FormationCell(0).rankImgs.size(), 5u);
    for (size_t slot : {1u, 2u, 3u}) EXPECT_FALSE(FormationCell(slot).GetSceneObject().ActiveSelf()) << slot;

    // Every redraw replaces the handler: one click opens the window once.
    for (int i = 0; i < 3; ++i) RoleList().RefreshRoleGrid();
    // The bag cells are redrawn by the grid manager, separately from the formation row, so both
    // paths are run before the handlers are counted.
    RoleGridMgr::I()->RefreshShownRoles();
    EXPECT_EQ(FormationCell(0).ClickBtn->onClick.ListenerCount(), 1u);
    EXPECT_EQ(BagCell(0)->ClickBtn->onClick.ListenerCount(), 1u);
    UI_RoleInfo& window = OpenRole(*BagCell(0));
    EXPECT_EQ(window.target->data->EntityId, kReserve);
    EXPECT_EQ(window.RoleLevelTmp->text, "Lv1");

    // A move redraws the formation row at once.
    RoleManager::I()->RoleMoveToTargetGrid(window.target->data, SrcFramework::Grid::GridType::战斗角色);
    EXPECT_TRUE(FormationCell(1).GetSceneObject().ActiveSelf());
    EXPECT_EQ(FormationCell(1).data->EntityId, kReserve);
}

TEST_F(RoleListSkillTest, TheSkillWindowShowsTextsCostsAndReselectsTheFirstSkill) {
    UI_RoleSkill& window = OpenSkills();
    auto& asset = *careers[0];
    // The expected damage comes from the game's own calculation, so this checks that the number
    // lands in the text, not the formula itself.
    const int32_t number = SrcFramework::NumericalManager::GetSkillNum(100, asset);
    EXPECT_EQ(window.skillDesTmp->text, "造成<color=red>" + std::to_string(number) + "</color>点伤害");
    // Skill 100 is at level 3, whose grade row asks 1250 coins.
    EXPECT_EQ(window.skillUpgradeTmp->text, "金币:1250");
    EXPECT_EQ(Label(window.skillBtnItems[0], "Name_Text"), "艾琳·登场");
    EXPECT_EQ(Levels(window), (std::vector<std::string>{"等级:3", "等级:1", "等级:1"}));
    std::vector<std::string> types;
    for (const auto& item : window.skillBtnItems) types.push_back(Label(item, "Type_Text"));
    EXPECT_EQ(types, (std::vector<std::string>{"Start", "UB", "Passivity"}));
    EXPECT_EQ(window.skillBtnItems[1]->FindChild("Icon")->GetComponent<platform::ui::Image>()->sprite->name,
              "Skill_101");

    ASSERT_TRUE(ClickItem(window.skillBtnItems[2]));
    EXPECT_EQ(window.current_select_index, 2);
    // A result of 0 from rfind with position 0 means the text starts with this prefix; the number
    // after it is left open.
    EXPECT_EQ(window.skillDesTmp->text.rfind("被动: 效果数值<color=red>", 0), 0u);
    // The price follows the selected skill: this one is at level 1 and asks 750, while the first,
    // at level 3, asked 1250.
    EXPECT_EQ(window.skillUpgradeTmp->text, "金币:750");
    // Closed with the third skill selected, so that index 0 after reopening proves a reset and not
    // a leftover.
    window.CloseUI();
    UI_RoleSkill& again = OpenSkills();
    EXPECT_EQ(again.current_select_index, 0);
    ASSERT_TRUE(Click(again.UpgradeSkill_Button));
    // The label changes only after the reply, so the test waits for it before looking at the call
    // and the record.
    ASSERT_TRUE(game.Until([&] { return Levels(again)[0] == "等级:4"; }));
    const auto sent = Calls(Number(ProtoType::UpgradeSkill));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].values.at(0).Get<int32_t>(), kFighter);
    // The second value is the skill's position counted from 0, not its id.
    EXPECT_EQ(sent[0].values.at(1).Get<int32_t>(), 0);
    EXPECT_EQ(Record(kFighter).Skills(), "[4,1,1]");
    EXPECT_EQ(again.skillUpgradeTmp->text, "金币:1500");
    EXPECT_EQ(game.Toasts().back(), "升级技能成功");
}

TEST_F(RoleListSkillTest, ASkillStopsAtTheRoleLevelAndTheReplyReplacesTheWholeColumn) {
    UI_RoleSkill& window = OpenSkills();
    // The role is at level 10: a skill at 10 may not rise, one at 9 may.
    Record(kFighter).SetSkills("[10,1,1]");
    // The window was drawn with the first skill at 3, and the record was changed behind it. The
    // refusal shows that the level is read from the record at the click.
    ASSERT_TRUE(Click(window.UpgradeSkill_Button));
    EXPECT_EQ(game.Toasts().back(), "技能等级不能大于人物等级, 请先提升角色等级");
    Settle();
    EXPECT_TRUE(Calls(Number(ProtoType::UpgradeSkill)).empty());

    Record(kFighter).SetSkills("[9,1,1]");
    // After the result code 0 comes the whole column. All three levels differ from the "[10,1,1]"
    // a local increment would give, so only storing the reply can pass.
    server->ScriptReply(Number(ProtoType::UpgradeSkill),
                        {Boxed::From(int32_t{0}), Boxed::From(std::string("[7,8,9]"))});
    ASSERT_TRUE(Click(window.UpgradeSkill_Button));
    // Waits on the third label, which the upgraded first skill would not touch by itself.
    ASSERT_TRUE(game.Until([&] { return Levels(window)[2] == "等级:9"; }));
    EXPECT_EQ(Levels(window), (std::vector<std::string>{"等级:7", "等级:8", "等级:9"}));

    // Each reply is paired with the message it must bring; -7 stands for a code that has no
    // message of its own.
    const std::pair<std::vector<Boxed>, const char*> refusals[] = {
        {{Boxed::From(int32_t{-1})}, "金币不足"},
        // A reply whose text holds no levels is not stored.
        {{Boxed::From(int32_t{0}), Boxed::From(std::string("oops"))}, "技能升级的回复中没有技能等级"},
        {{Boxed::From(int32_t{-7})}, "未知错误"},
    };
    for (const auto& [reply, text] : refusals) {
        server->ScriptReply(Number(ProtoType::UpgradeSkill), reply);
        // The first skill is now at 7, below the role's level 10, so each click passes the level
        // gate and reaches the scripted reply.
        ASSERT_TRUE(Click(window.UpgradeSkill_Button));
        // The text is copied into the capture because C++17 does not let a lambda capture a
        // structured binding by name.
        ASSERT_TRUE(game.Until([&, text = text] {
            // The message may come as a toast or as an error in the console, so either counts. The
            // empty check must come first, since back() on an empty list is undefined.
            return (!game.Toasts().empty() && game.Toasts().back() == text) ||
                   game.scene.Console().Count(platform::LogLevel::Error, text) > 0;
        })) << text;
        // Neither an error code nor an unreadable success reply may touch the stored levels.
        EXPECT_EQ(Record(kFighter).Skills(), "[7,8,9]");
    }

    // Every $ takes the same number, and a text without one comes back unchanged.
    EXPECT_EQ(UI_RoleSkill::FillDescription("a$b$", 12), "a<color=red>12</color>b<color=red>12</color>");
    EXPECT_EQ(UI_RoleSkill::FillDescription("无数值", 12), "无数值");
}

TEST_F(RoleListSkillTest, TheHandbookShowsEveryRoleWithRawSkillTextsAndTheGuideSwitchesPages) {
    UI_HandBook& book = Open<UI_HandBook>();
    ASSERT_EQ(book.ori->ChildCount(), RoleManager::I()->allRoles.size());
    platform::SceneObject* cell = nullptr;
    // The cell is found by its name label, so the test does not depend on the order in which the
    // roles are listed.
    for (platform::SceneObject* child : book.ori->Children())
        if (child->GetComponent<HandBookRoleItem>()->RoleName_Text->text == "career0") cell = child;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetComponent<HandBookRoleItem>()->RoleIcon_Image->sprite, careers[0]->Icon);
    // The details stay hidden until a cell is clicked.
    EXPECT_FALSE(book.infoPanel->ActiveSelf());
    ASSERT_TRUE(WidgetDriver::Click(*cell->GetComponent<platform::ui::Button>()));
    EXPECT_TRUE(book.infoPanel->ActiveSelf());
    EXPECT_EQ(book.infoPanel->FindChild("Image_UserIcon")->GetComponent<platform::ui::Image>()->sprite,
              careers[0]->Icon);
    // The $ marks stay in the text here, while the skill window replaces them with a computed
    // number.
    EXPECT_EQ(
        book.infoPanel->FindChild("Text_Info")->GetComponent<platform::ui::Text>()->text,
        "career0\n<color=yellow>登场技:艾琳·登场</color>\n造成$点伤害\n<color=yellow>大招:艾琳·奥义</color>\n"
        "造成$点伤害\n<color=yellow>被动:艾琳·天赋</color>\n被动: 效果数值$\n");

    UI_Guide& guide = Open<UI_Guide>();
    auto& second = *guide.TabsOri->Child(1).GetComponent<platform::ui::Toggle>();
    ASSERT_TRUE(WidgetDriver::Click(second));
    EXPECT_FALSE(guide.ContentsOri->Child(0).ActiveSelf());
    EXPECT_TRUE(guide.ContentsOri->Child(1).ActiveSelf());
    // Going back to the first tab shows that a page hidden once can be shown again and that the
    // second page is hidden in turn.
    ASSERT_TRUE(WidgetDriver::Click(*guide.TabsOri->Child(0).GetComponent<platform::ui::Toggle>()));
    EXPECT_TRUE(guide.ContentsOri->Child(0).ActiveSelf());
    EXPECT_FALSE(guide.ContentsOri->Child(1).ActiveSelf());
}

}  // namespace
}  // namespace game::testing
