// The equipment grid: the fifteen filters, empty cells past the list, the cell's labels and markers,
// quick-resolve clicks, and the equipment page ending quick-resolve mode.

#include <gtest/gtest.h>

#include <algorithm>

#include "EquipScene.h"
#include "game/windows/EquipFilter.h"
#include "game/windows/EquipTemplates.h"

namespace game::testing {
namespace {

class EquipGridTest : public EquipTest {
protected:
    void SetUp() override {
        EquipTest::SetUp();
        SeedBag({{201, 5901, 2, 12, 0, R"({"Holes":[false],"GemIds":[0]})", -1},
                 {202, 5001, 1, 0, 1, R"({"Holes":[true],"GemIds":[12001]})", -1},
                 {203, 5101, 4, 0, 0, {}, -1}});
        ASSERT_TRUE(Enter());
    }
    std::vector<int32_t> Filtered(int32_t filter) {
        EquipFilter::Items items;
        EquipFilter::ReadEquipData(*Global::player(), Global::tables(), filter, items);
        std::vector<int32_t> ids;
        for (const auto& item : items) ids.push_back(item->Id());
        return ids;
    }
};

TEST_F(EquipGridTest, TheFiltersKeepByMaskTypeAndQuality) {
    // 201: a main weapon for mask 6 (healer and assassin), quality 2; 202: a main weapon of every career,
    // quality 1; 203: an upper garment of every career, quality 4.
    const std::vector<std::vector<int32_t>> expected = {
        {201, 202, 203}, {}, {201}, {}, {}, {}, {203}, {}, {}, {}, {}, {202}, {201}, {}, {203}};
    for (int32_t filter = 0; filter < EquipFilter::kFilterCount; ++filter)
        EXPECT_EQ(Filtered(filter), expected[static_cast<size_t>(filter)]) << "filter " << filter;
    // An unknown filter leaves the list as it was.
    EquipFilter::Items items{BagItem(203)};
    EquipFilter::ReadEquipData(*Global::player(), Global::tables(), 15, items);
    EXPECT_EQ(items.size(), 1u);
}

TEST_F(EquipGridTest, CellsPastTheListAreEmptyAndTheListFollowsTheBag) {
    OpenRole();
    grid->view->SetShownGroupCount(4);
    ASSERT_EQ(grid->view->ItemCount(), 20);
    for (int32_t index = 0; index < 20; ++index) {
        EquipItemView* cell = Cell(index);
        ASSERT_NE(cell, nullptr) << index;
        EXPECT_EQ(cell->GetSceneObject().ActiveSelf(), index < 3) << index;
    }
    EXPECT_EQ(Cell(0)->data->Id(), 201);
    EXPECT_EQ(Cell(0)->GetSceneObject().GetComponent<platform::ui::Image>()->color,
              platform::Color(EquipLook::QualityColor(2)));
    EXPECT_EQ(Cell(3)->GetSceneObject().GetComponent<platform::ui::Image>()->color, platform::Color::White());

    // Enhancement 12 shows "+12", 0 hides the label; closed sockets show no marker, a filled one does.
    EXPECT_TRUE(Cell(0)->Tex_Enhance->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Cell(0)->Tex_Enhance->text, "+12");
    EXPECT_FALSE(Cell(1)->Tex_Enhance->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Cell(0)->GemObj->ActiveSelf());
    EXPECT_TRUE(Cell(1)->GemObj->ActiveSelf());
    EXPECT_TRUE(Cell(1)->LockOBJ->ActiveSelf());
    EXPECT_FALSE(Cell(0)->LockOBJ->ActiveSelf());
    EXPECT_EQ(Cell(0)->icon->sprite, EquipLook::EquipIcon(5901));

    // The dropdown refilters; a redraw shows the bag as it is now.
    ASSERT_TRUE(platform::ui::WidgetDriver::Choose(*grid->equip_Dropdown, 6));
    EXPECT_EQ(Cell(0)->data->Id(), 203);
    EXPECT_FALSE(Cell(1)->GetSceneObject().ActiveSelf());
    Global::player()->equips_data_inbag.Remove(203);
    IGameStateHooks::Get()->RefreshEquipGrid();
    EXPECT_FALSE(Cell(0)->GetSceneObject().ActiveSelf());
}

TEST_F(EquipGridTest, AClickOpensTheDetailsOrResolvesInQuickResolveMode) {
    OpenRole();
    ASSERT_TRUE(Click(Cell(0)->infoBtn));
    EXPECT_TRUE(popup->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(popup->PopEquipPanel1->GetSceneObject().ActiveSelf());
    EXPECT_EQ(popup->PopEquipPanel1->PanelIndex, 0);
    Pop_Equip::Hide(true);

    EquipRequests::SetQuickResolveState(true);
    ASSERT_TRUE(Click(Cell(1)->infoBtn));  // locked: only the refusal
    Settle();
    EXPECT_EQ(game.Toasts(), std::vector<std::string>{"装备已锁定, 无法分解!"});
    EXPECT_TRUE(Calls(311).empty());
    EXPECT_FALSE(popup->GetSceneObject().ActiveSelf());

    // A worn item's cell (a role slot) is not in the bag: nothing is sent.
    platform::SceneObject& slots = game.scene.engine->CreateObject("Slots");
    EquipItemView* worn = nullptr;
    game.scene.engine->Objects().BuildBatch([&] { worn = &BuildEquipCell(slots); });
    std::shared_ptr<Ashgrove::EquipData> wornItem = Global::player()->equips_data_role_wear[kRole][2];
    ASSERT_NE(wornItem, nullptr);
    worn->SetData(wornItem);
    ASSERT_TRUE(Click(worn->infoBtn));
    ASSERT_TRUE(Click(Cell(0)->infoBtn));
    ASSERT_TRUE(Answered(311));
    EXPECT_EQ(FirstValues(311), std::vector<int32_t>{201});
    EXPECT_EQ(BagItem(201), nullptr);
    EXPECT_FALSE(Cell(2)->GetSceneObject().ActiveSelf());  // redrawn after the resolve
}

TEST_F(EquipGridTest, HidingThePageEndsQuickResolveModeAndRelabelsTheButton) {
    UI_RoleInfo& window = OpenRole();
    ASSERT_TRUE(Click(window.QuickResolveBtn));
    EXPECT_TRUE(EquipRequests::QuickResolveState());
    EXPECT_EQ(window.QuickResolveBtn->GetSceneObject().GetComponentInChildren<platform::ui::Text>()->text,
              "取消");
    auto* page = window.GetSceneObject().FindChild("Pages/BagPage/EquipGridPage");
    ASSERT_NE(page, nullptr);
    page->SetActive(false);
    EXPECT_FALSE(EquipRequests::QuickResolveState());
    EXPECT_EQ(window.QuickResolveBtn->GetSceneObject().GetComponentInChildren<platform::ui::Text>()->text,
              "快速分解");
}

}  // namespace
}  // namespace game::testing
