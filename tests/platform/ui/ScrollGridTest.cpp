/*
 * Checks a grid that builds only the cells in view, judged by the indices it asks its provider
 * for. The tests fill the grid, move or resize it, then compare RequestedIndices, the log of
 * provider calls, with ShownIndices, the cells now in view. Clearing the log before a step leaves
 * just the requests of that step. The fixture shows two groups of three columns, so a full window
 * holds six cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"

namespace platform::ui {
namespace {

// A grid of 3 columns whose cells come from the template "EquipGrid" and show their index.
class ScrollGridTest : public ::testing::Test {
protected:
    ScrollGridTest() {
        SceneObject& root = engine->CreateObject("equip_view");
        grid = &root.AddComponent<ScrollGrid>();
        SceneObject& cell = engine->CreateObject("EquipGrid", &root);
        cell.AddComponent<Text>();
        grid->AddItemTemplate(cell);
        grid->SetShownGroupCount(2);
        grid->SetFixedGroupCount(FixedGroupKind::Columns, 3);
    }

    void Init(int32_t count) {
        grid->Init(count, [this](ScrollGrid& view, int32_t index, int32_t row, int32_t column) {
            // The cast gives both returns the type SceneObject*, which the lambda's deduced return
            // type needs.
            if (index < 0) return static_cast<SceneObject*>(nullptr);
            SceneObject& item = view.NewItem("EquipGrid");
            item.GetComponent<Text>()->text =
                std::to_string(index) + "@" + std::to_string(row) + "," + std::to_string(column);
            return &item;
        });
    }

    // Gives a dash for an index without a shown item, so a wrong window appears as a text mismatch
    // rather than a null access.
    std::string ShownText(int32_t index) const {
        SceneObject* item = grid->ShownItem(index);
        return item == nullptr ? "-" : item->GetComponent<Text>()->text;
    }

    TestEngine engine;
    ScrollGrid* grid = nullptr;
};

TEST_F(ScrollGridTest, AsksItsProviderForTheShownIndicesOnly) {
    Init(20);
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ShownText(4), "4@1,1");
    EXPECT_EQ(grid->ShownItem(6), nullptr);

    grid->ClearRequestedIndices();
    grid->ScrollToGroup(1);  // rows 1 and 2: only row 2 is new
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{6, 7, 8}));
    EXPECT_EQ(grid->ShownItem(0), nullptr);

    grid->ClearRequestedIndices();
    // Twenty items in 3 columns make 7 rows, so the last window of two starts at row 5; row 6
    // holds only 18 and 19.
    grid->ScrollToGroup(99);  // clamped to the last window: rows 5 and 6 (indices 15..19)
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{15, 16, 17, 18, 19}));
    EXPECT_EQ(grid->ShownIndices().back(), 19);
}

TEST_F(ScrollGridTest, SetCountAndRefreshRebuildWhatTheyMust) {
    Init(20);
    grid->ScrollToGroup(2);
    grid->ClearRequestedIndices();

    // Eight items make 3 rows, so the window moves from row 2 back to row 1; 6 and 7 were already
    // shown and are not asked for again.
    grid->SetItemCount(8, false);  // the view moves back to fit: rows 1 and 2 (3..7)
    EXPECT_EQ(grid->ShownIndices(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{3, 4, 5}));

    grid->ClearRequestedIndices();
    grid->RefreshShownItems();
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{3, 4, 5, 6, 7}));

    grid->ClearRequestedIndices();
    grid->SetItemCount(2);  // reset to the top
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(grid->FirstShownGroup(), 0);

    grid->SetItemCount(0);
    EXPECT_TRUE(grid->ShownIndices().empty());

    grid->SetItemCount(20);
    grid->ScrollToGroup(6);
    grid->ClearRequestedIndices();
    // The window stood at row 5, the last possible start. With 4 columns the shown cells get new
    // rows and columns, so 15 to 19 are requested again although they were in view.
    grid->SetFixedGroupCount(FixedGroupKind::Columns, 4);  // 5 rows now: the view moves back
    EXPECT_EQ(grid->FirstShownGroup(), 3);
    EXPECT_EQ(grid->RequestedIndices(), (std::vector<int32_t>{12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(ScrollGridTest, ItemsAreRecycledAndTemplatesFoundByName) {
    Init(6);
    SceneObject* first = grid->ShownItem(0);
    const size_t objects = engine->Objects().ObjectCount();
    grid->RefreshShownItems();
    EXPECT_EQ(engine->Objects().ObjectCount(), objects);  // the same six cells, asked again
    EXPECT_TRUE(grid->ShownItem(0)->ActiveInHierarchy());
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(grid->HasItemTemplate("EquipGrid"));
    EXPECT_THROW(grid->NewItem("RoleViewGrid"), ArgumentException);
}

TEST_F(ScrollGridTest, RowFixedGridsCountGroupsInColumns) {
    // Groups are now columns of two: index 2 is at row 2 % 2 = 0, column 2 / 2 = 1, and two groups
    // show 4 of the 5 items.
    grid->SetFixedGroupCount(FixedGroupKind::Rows, 2);
    Init(5);
    EXPECT_EQ(grid->ShownIndices(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(ShownText(3), "3@1,1");
    EXPECT_EQ(ShownText(2), "2@0,1");
}

TEST_F(ScrollGridTest, AProviderMayShowNothingForAnIndex) {
    grid->Init(4, [](ScrollGrid&, int32_t, int32_t, int32_t) { return nullptr; });
    EXPECT_EQ(grid->RequestedIndices().size(), 4u);
    EXPECT_EQ(grid->ShownItem(0), nullptr);
}

}  // namespace
}  // namespace platform::ui
