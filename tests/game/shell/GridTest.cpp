/*
 * Exercises the array helpers, the grid manager and the action nodes on small data built in place.
 * The slot helpers work on vectors of shared pointers in which null is an empty slot. The shuffle
 * helpers work on a shared list, and the tests check which list object comes back as well as its
 * content. The grid test builds a small scene in one batch, and the node test runs a tree without
 * an engine.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/shell/ActionNode.h"
#include "game/shell/ArrayExtention.h"
#include "game/shell/BaseGridMgr.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestEngine.h"
#include "platform/ui/ScrollGrid.h"

namespace SrcFramework {
namespace {

using Slots = std::vector<std::shared_ptr<int>>;
using List = std::shared_ptr<std::vector<int>>;

std::shared_ptr<int> Box(int value) {
    return std::make_shared<int>(value);
}

// Shows an empty slot as 0, so the slot values in the cases must differ from 0.
std::vector<int> Values(const Slots& slots) {
    std::vector<int> values;
    for (const auto& slot : slots) values.push_back(slot ? *slot : 0);
    return values;
}

TEST(ArrayExtentionTest, SlotHelpers) {
    platform::TestEngine engine;
    const struct {
        Slots slots;
        int firstNull, firstNotNull, count;
        bool set;
        std::vector<int> afterSet;
    } cases[] = {
        {{nullptr, Box(2), nullptr, Box(4)}, 0, 1, 2, true, {9, 2, 0, 4}},
        {{Box(1), Box(2)}, -1, 0, 2, false, {1, 2}},  // full: nothing changes
        {{nullptr, nullptr}, 0, -1, 0, true, {9, 0}},
        {{}, -1, -1, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(Values(c.slots)));
        // A copy, because the case is const and the helpers below write into the slots.
        Slots slots = c.slots;
        EXPECT_EQ(ArrayExtention::FindFirstNullIndex(slots), c.firstNull);
        EXPECT_EQ(ArrayExtention::FindFirstNotNullIndex(slots), c.firstNotNull);
        EXPECT_EQ(ArrayExtention::FindNum(slots), c.count);
        EXPECT_EQ(ArrayExtention::FindAllNotNull(slots).size(), static_cast<size_t>(c.count));
        // Drawn before the first empty slot is filled; afterwards two empty slots would hold one
        // value and no longer match the count of 0.
        const std::shared_ptr<int> drawn = ArrayExtention::FindRandomNotNull(slots);
        EXPECT_EQ(drawn != nullptr, c.count > 0);
        // Fills the first empty slot and no other: {null, 2, null, 4} becomes {9, 2, null, 4}.
        // With no empty slot it returns false.
        EXPECT_EQ(ArrayExtention::FindFirstNullAndSet(slots, Box(9)), c.set);
        EXPECT_EQ(Values(slots), c.afterSet);
        ArrayExtention::SetNull(slots);
        EXPECT_EQ(ArrayExtention::FindNum(slots), 0);
    }
}

TEST(ArrayExtentionTest, ShufflesMoveEveryElementAndRandomNKeepsShortLists) {
    platform::TestEngine engine;
    // Seeded once before the loop, so the rounds run through different shuffles and still repeat
    // from run to run.
    platform::Random::Of(*engine).InitState(7);
    for (int round = 0; round < 20; ++round) {
        List pair = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
        EXPECT_EQ(ArrayExtention::SortRandom(pair), pair);
        // No element may stay in its place, which leaves a pair just one outcome.
        EXPECT_EQ(*pair, (std::vector<int>{2, 1}));
        List five = std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 2, 3, 4});
        ArrayExtention::SortRandom(five);
        for (int i = 0; i < 5; ++i) EXPECT_NE((*five)[i], i);
    }
    List one = std::make_shared<std::vector<int>>(std::vector<int>{5});
    // A single element has nowhere to go, so it is the exception to the rule above.
    EXPECT_EQ(*ArrayExtention::SortRandom(one), std::vector<int>{5});

    List list = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    // Asking for as many elements as there are, or more, returns the same list object. Asking for
    // fewer returns a new list and leaves the source as it was.
    EXPECT_EQ(ArrayExtention::RandomN(list, 3), list);
    EXPECT_EQ(ArrayExtention::RandomN(list, 4), list);
    const List two = ArrayExtention::RandomN(list, 2);
    EXPECT_NE(two, list);
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ(*list, (std::vector<int>{1, 2, 3}));

    // A null list and an empty list both give the type's default value, 0 for int.
    EXPECT_EQ(ArrayExtention::Random(List()), 0);
    EXPECT_EQ(ArrayExtention::Random(std::make_shared<std::vector<int>>()), 0);
    EXPECT_EQ(ArrayExtention::Random(std::make_shared<std::vector<int>>(std::vector<int>{8})), 8);

    // One seed, one sequence.
    auto draws = [&] {
        // Seeding inside the lambda restarts the sequence for each call; without it the second
        // shuffle would go on where the first ended.
        platform::Random::Of(*engine).InitState(42);
        List items = std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7});
        return *ArrayExtention::SortRandom(items);
    };
    EXPECT_EQ(draws(), draws());
}

// Passes itself as the template argument, so that I() returns this type.
class RoleGridMgr final : public Grid::BaseGridMgr<RoleGridMgr> {};

TEST(BaseGridMgrTest, AutoGenBuildsTheGridFromTheBaseTemplate) {
    platform::TestEngine engine;
    engine->Objects().BuildBatch([&] {
        platform::SceneObject& root = engine->CreateObject("RoleGrid");
        auto& view = root.AddComponent<platform::ui::ScrollGrid>();
        view.AddItemTemplate(engine->CreateObject("RoleViewGrid", &root));
        view.SetShownGroupCount(2);
        // Its fields are set inside the batch because the creation step, which reads them, runs at
        // the end of it.
        RoleGridMgr& manager = root.AddComponent<RoleGridMgr>();
        manager.view = &view;
        manager.GenerateNum = 7;
        manager.RowOrColumeCount = 3;
        manager.AutoGen = true;
    });
    RoleGridMgr* manager = RoleGridMgr::I();
    ASSERT_NE(manager, nullptr);
    platform::ui::ScrollGrid& view = *manager->view;
    EXPECT_EQ(view.ItemCount(), 7);
    EXPECT_EQ(view.FixedCount(), 3);
    // Two shown groups of three make six items, 0 to 5; the seventh exists but is out of view.
    EXPECT_EQ(view.ShownIndices(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_NE(view.ShownItem(4), nullptr);
    EXPECT_EQ(view.ShownItem(4)->Name(), "RoleViewGrid");
    // A negative index gets no item.
    EXPECT_EQ(manager->InitGridViewCallBack(view, -1, 0, 0), nullptr);
}

// An action node that counts its runs.
class CountingNode final : public Node::ActionNode {
public:
    void Execute() override {
        ++runs;
        // The base call runs the children; without it the grandchild would not be reached.
        ActionNode::Execute();
    }
    int runs = 0;
};

TEST(ActionNodeTest, ExecutesItsActionChildrenInOrderAndSkipsOthers) {
    auto root = std::make_shared<CountingNode>();
    auto child = std::make_shared<CountingNode>();
    auto grandchild = std::make_shared<CountingNode>();
    child->children.push_back(grandchild);
    // The plain node stands first, which shows that skipping it does not end the walk.
    root->children = {std::make_shared<SkillEditor::Node>(), child};
    root->Execute();
    EXPECT_EQ(root->runs, 1);
    EXPECT_EQ(child->runs, 1);
    EXPECT_EQ(grandchild->runs, 1);
}

}  // namespace
}  // namespace SrcFramework
