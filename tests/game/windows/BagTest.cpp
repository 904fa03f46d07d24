// The bag window over the fixture: socket cells by holes text, the bonus by gem id range, opening,
// filling and emptying a socket end to end (and a refused request leaving the cells), the equipment
// counter, and the prop and gem tabs splitting the stacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EquipScene.h"
#include "PropScene.h"
#include "game/shell/ProtoType.h"
#include "game/windows/Bag_HoleItem.h"
#include "game/windows/UI_Bag.h"

namespace game::testing {
namespace {

using platform::ui::WidgetDriver;

constexpr const char* kClosed = "未开启";

// Adds the prop rows and the prop popup to the equipment scene, with helpers that let a frame pass
// before they read cells the window may just have rebuilt.
class BagTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        // The rows go into the configs before InitConfig runs, so that it works from the extended
        // set.
        AddPropTestRows(game.global->configs);
        game.global->InitConfig();
        game.scene.engine->Objects().BuildBatch([&] { BuildPopProp(game.scene.Layer("Top")); });
    }
    UI_Bag& OpenBag() {
        UI_Bag& bag = Open<UI_Bag>();
        game.Turn();
        return bag;
    }
    View_Bag_Equip& Equip(UI_Bag& bag) { return *bag._View_Bag_Equip; }
    // The socket cells' texts in order; the closed one reads "未开启" with its lock shown.
    std::vector<std::string> Sockets(UI_Bag& bag) {
        game.Turn();
        std::vector<std::string> texts;
        for (platform::SceneObject* child : Equip(bag).HolesOri->Children()) {
            auto& cell = *child->GetComponent<Bag_HoleItem>();
            const bool locked = cell.Go_Lock->ActiveSelf();
            // The lock and the text must agree on each cell, so every test that reads the sockets
            // checks this as well.
            EXPECT_EQ(locked, cell.Tex_Msg->text == kClosed) << cell.Tex_Msg->text;
            texts.push_back(cell.Tex_Msg->text);
        }
        return texts;
    }
    // The index counts the cells under HolesOri from 0. The tests fetch the cell again before each
    // click instead of keeping the reference across a change.
    Bag_HoleItem& Socket(UI_Bag& bag, size_t index) {
        game.Turn();
        return *Equip(bag).HolesOri->Child(index).GetComponent<Bag_HoleItem>();
    }
    // A failed ASSERT leaves this helper and not the calling test, which runs on with the failure
    // recorded.
    void Confirm() { ASSERT_TRUE(WidgetDriver::Click(*game.toasts->Dialog_Ok_Btn)); }
    // Counts the cells that really exist, since an index can be listed as shown while its item is
    // null.
    size_t Shown(ViewBase_Bag& tab) {
        size_t cells = 0;
        for (int32_t index : tab.View->ShownIndices())
            if (tab.View->ShownItem(index) != nullptr) ++cells;
        return cells;
    }
    void Select(UI_Bag& bag, const char* tab) {
        ASSERT_TRUE(WidgetDriver::Click(WidgetDriver::Find<platform::ui::Toggle>(bag.GetSceneObject(), tab)));
    }
};

// A bag cell list is the opened holes followed by one closed cell, up to five cells: three holes
// give four cells, five holes give five and no closed one. The length of Holes decides how many
// are open, not its values, as the second case shows with its gem in a hole marked true beside
// empty ones marked false.
TEST_F(BagTest, SocketCellsFollowTheHolesText) {
    struct Case {
        std::string holes;
        std::vector<std::string> cells;
    };
    const std::string gem = "防御宝石1级  +40";
    // An empty text and a Holes value that is not a list both fall back to a single closed cell. A
    // gem id without a row, 15000, is shown by its number with a bonus of 0.
    const std::vector<Case> cases = {
        {"", {kClosed}},
        {R"({"Holes":[false,false,true,false],"GemIds":[0,0,12001,0]})",
         {"未镶嵌", "未镶嵌", gem, "未镶嵌", kClosed}},
        {R"({"Holes":[true,true,true,true,true],"GemIds":[12001,12001,12001,12001,12001]})",
         {gem, gem, gem, gem, gem}},
        // Missing gem ids read as empty sockets.
        {R"({"Holes":[true,false,false],"GemIds":[12001]})", {gem, "未镶嵌", "未镶嵌", kClosed}},
        {R"({"Holes":3})", {kClosed}},
        {R"({"Holes":[true],"GemIds":[15000]})", {"15000  +0", kClosed}},
    };
    std::vector<Seed> seeds;
    // Case i becomes the equipment with id 100 + i, which the loop further down uses to find it
    // again.
    for (size_t i = 0; i < cases.size(); ++i)
        seeds.push_back({static_cast<int32_t>(100 + i), 5001, 1, 0, 0, cases[i].holes});
    SeedBag(seeds);
    ASSERT_TRUE(Enter());
    UI_Bag& bag = OpenBag();
    for (size_t i = 0; i < cases.size(); ++i) {
        bag.ShowEquipInfo(BagItem(static_cast<int32_t>(100 + i)));
        EXPECT_EQ(Sockets(bag), cases[i].cells) << cases[i].holes;
    }
    // The counts cover the whole test, so the six texts together may log one warning and one error
    // about holes and no more.
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Warning, "EquipData.holes"), 1u);
    EXPECT_EQ(game.scene.Console().Count(platform::LogLevel::Error, "EquipData.holes"), 1u);
    EXPECT_EQ(Bag_HoleItem::GetAddNum(kTestGem), 345);
    EXPECT_EQ(Bag_HoleItem::GetAddNum(10002), 1200);
    EXPECT_EQ(Bag_HoleItem::GetAddNum(14001), 60);
    // Ids outside the gem ranges, here 15000 above and 9999 below, add 0 and are not an error.
    EXPECT_EQ(Bag_HoleItem::GetAddNum(15000), 0);
    EXPECT_EQ(Bag_HoleItem::GetAddNum(9999), 0);
}

// Takes one socket through closed, empty, filled and empty again. The equipment starts without
// holes, and the two gems in the bag allow the count to be followed through the inlay and the
// removal.
TEST_F(BagTest, OpenFillAndEmptyASocketAgainstTheServer) {
    SeedBag({{31, 5001, 2, 0, 0, ""}});
    SeedStacks(*server, {{12001, 2}});
    ASSERT_TRUE(Enter());
    // This sets the client's copy of the player, so it steers the check made before a request is
    // sent. 999 is one short of the price of 1000.
    Global::player()->SetDiamond(999);
    UI_Bag& bag = OpenBag();
    EXPECT_EQ(Equip(bag).Tex_Name->text, Global::tables().TBEquip[5001]->Name());
    // Below 1000 diamonds the client refuses; the cells stay.
    ASSERT_TRUE(WidgetDriver::Click(*Socket(bag, 0).Btn_UnLock));
    EXPECT_EQ(game.DialogText(), "是否开启镶嵌孔(消耗1,000钻石)");
    EXPECT_EQ(game.DialogTitle(), "开启镶嵌孔");
    Confirm();
    EXPECT_EQ(game.Toasts().back(), "钻石不足");
    EXPECT_EQ(Sockets(bag), std::vector<std::string>{kClosed});

    Global::player()->SetDiamond(1200);
    ASSERT_TRUE(WidgetDriver::Click(*Socket(bag, 0).Btn_UnLock));
    Confirm();
    ASSERT_TRUE(Answered(Number(ProtoType::ReqOpenHole)));
    // Opening the first hole turns the closed cell into an empty one and puts a new closed cell
    // behind it.
    EXPECT_EQ(Sockets(bag), (std::vector<std::string>{"未镶嵌", kClosed}));

    // Inlay with nothing picked: the hint, and the panel closes.
    View_Bag_GemSelect& select = *bag._View_Bag_GemSelect;
    // The same button acts by the state of its cell: closed asks to open the hole, empty opens the
    // gem panel, filled asks to remove the gem.
    ASSERT_TRUE(WidgetDriver::Click(*Socket(bag, 0).Btn_UnLock));
    ASSERT_TRUE(select.GetSceneObject().ActiveSelf());
    ASSERT_TRUE(WidgetDriver::Click(*select.Btn_Inlay));
    EXPECT_EQ(game.Toasts().back(), "请先选择一个宝石!");
    EXPECT_FALSE(select.GetSceneObject().ActiveSelf());

    ASSERT_TRUE(WidgetDriver::Click(*Socket(bag, 0).Btn_UnLock));
    // The list has one entry per stack, so two gems of one id make one entry with the number 2.
    ASSERT_EQ(select.gemDatas.size(), 1u);
    platform::SceneObject* gemCell = select.View->ShownItem(0);
    ASSERT_NE(gemCell, nullptr);
    EXPECT_EQ(WidgetDriver::Find<platform::ui::Text>(*gemCell, "Tex_Num").text, "2");
    ASSERT_TRUE(WidgetDriver::Click(*gemCell->GetComponent<platform::ui::Button>()));
    EXPECT_EQ(select.current_GemID, 12001);
    EXPECT_EQ(select.Tex_SelectName->text, "防御宝石1级");
    ASSERT_TRUE(WidgetDriver::Click(*select.Btn_Inlay));
    // The panel closes on the click itself, before the server has answered.
    EXPECT_FALSE(select.GetSceneObject().ActiveSelf());
    ASSERT_TRUE(Answered(Number(ProtoType::ReqInlayGem)));
    EXPECT_EQ(Props(12001), 1);
    EXPECT_EQ(Sockets(bag), (std::vector<std::string>{"防御宝石1级  +40", kClosed}));
    EXPECT_EQ(Calls(Number(ProtoType::ReqInlayGem)).front().values.at(2).Get<int32_t>(), 0);
    // The gem tab follows the prop change while the bag is open.
    Select(bag, "Tabs/Tab_Gem");
    EXPECT_EQ(bag._View_Bag_Gem->gemDatas.front()->Count(), 1);
    Select(bag, "Tabs/Tab_Equip");

    // A refused removal leaves the cells as they were.
    server->ScriptReply(Number(ProtoType::ReqRemoveHole), {platform::Boxed::From(int32_t{-1})});
    ASSERT_TRUE(WidgetDriver::Click(*Socket(bag, 0).Btn_UnLock));
    EXPECT_EQ(game.DialogText(), "是否拆下宝石");
    EXPECT_EQ(game.DialogTitle(), "拆除宝石");
    Confirm();
    ASSERT_TRUE(Answered(Number(ProtoType::ReqRemoveHole)));
    EXPECT_EQ(game.Toasts().back(), "装备不存在!");
    EXPECT_EQ(Sockets(bag), (std::vector<std::string>{"防御宝石1级  +40", kClosed}));
    // Without the script the server handles the next removal itself.
    server->ClearScript(Number(ProtoType::ReqRemoveHole));
    ASSERT_TRUE(WidgetDriver::Click(*Socket(bag, 0).Btn_UnLock));
    Confirm();
    // The refused removal was the first answer to this request, so the second one is awaited here.
    ASSERT_TRUE(Answered(Number(ProtoType::ReqRemoveHole), 2));
    EXPECT_EQ(Sockets(bag), (std::vector<std::string>{"未镶嵌", kClosed}));
    // The removed gem does not come back to the bag: two were held, one was inlaid, and the count
    // stays at 1.
    EXPECT_EQ(Props(12001), 1);
}

// The equipment has the ids 1000 to 1149 in order, so the cell at index n shows the id 1000 + n.
TEST_F(BagTest, TheCounterAndTheTabs) {
    std::vector<Seed> seeds;
    for (int32_t i = 0; i < 150; ++i) seeds.push_back({1000 + i, 5001});
    SeedBag(seeds);
    SeedStacks(*server, {{1033, 4}, {12001, 2}, {1050, 1}}, {}, true);
    ASSERT_TRUE(Enter());
    UI_Bag& bag = OpenBag();
    EXPECT_EQ(Equip(bag).Tex_EquipNum->text, "150/200");
    EXPECT_EQ(Equip(bag).EquipDatas.size(), 150u);
    EXPECT_EQ(Equip(bag).currentEquipdata->Id(), 1000);
    // A click shows the item; in quick-resolve mode it resolves it at once.
    auto click = [&](int32_t index) {
        return WidgetDriver::Click(*Equip(bag).View->ShownItem(index)->GetComponent<platform::ui::Button>());
    };
    ASSERT_TRUE(click(3));
    EXPECT_EQ(Equip(bag).currentEquipdata->Id(), 1003);
    // The quick-resolve mode is static state shared beyond this bag, so it is switched off again
    // right after the one click that needs it.
    EquipRequests::SetQuickResolveState(true);
    ASSERT_TRUE(click(4));
    EquipRequests::SetQuickResolveState(false);
    ASSERT_TRUE(Answered(Number(ProtoType::ResolveEquip)));
    EXPECT_EQ(FirstValues(Number(ProtoType::ResolveEquip)), std::vector<int32_t>{1004});
    // The resolving click does not select its item, so the details stay on 1003.
    EXPECT_EQ(Equip(bag).currentEquipdata->Id(), 1003);
    Select(bag, "Tabs/Tab_Prop");
    EXPECT_FALSE(Equip(bag).GetSceneObject().ActiveSelf());
    // Of the three stacks, 1033 and 1050 belong to the prop tab and 12001 to the gem tab.
    EXPECT_EQ(Shown(*bag._View_Bag_Prop), 2u);
    Select(bag, "Tabs/Tab_Gem");
    EXPECT_EQ(Shown(*bag._View_Bag_Gem), 1u);
    auto* cell = bag._View_Bag_Gem->View->ShownItem(0)->GetComponentInChildren<PropItemView>(true);
    EXPECT_EQ(cell->data->Pid(), 12001);
    EXPECT_EQ(cell->numberTmp->text, "2");
    Select(bag, "Tabs/Tab_Rune");
    EXPECT_FALSE(bag._View_Bag_Gem->GetSceneObject().ActiveSelf());
}

TEST_F(BagTest, AnEmptyBagShowsNoDetails) {
    SeedBag({});
    ASSERT_TRUE(Enter());
    UI_Bag& bag = OpenBag();
    EXPECT_EQ(Equip(bag).Tex_EquipNum->text, "0/200");
    EXPECT_EQ(Equip(bag).Tex_Name->text, "");
    EXPECT_EQ(Equip(bag).currentEquipdata, nullptr);
    EXPECT_EQ(Shown(Equip(bag)), 0u);
    // With no equipment there is not even a closed cell, unlike equipment with an empty holes
    // text, which shows one.
    EXPECT_EQ(Equip(bag).HolesOri->ChildCount(), 0u);
}

}  // namespace
}  // namespace game::testing
