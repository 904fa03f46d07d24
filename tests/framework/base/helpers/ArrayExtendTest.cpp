/*
 * Pins down how the collection helpers treat ranges, null or destroyed elements and the collection
 * itself, together with small loop and rectangle helpers and the index lookup of NetworkResources.
 * Tests with scene objects share a fixture whose engine creates them; the collections hold only
 * pointers or handles to them. The clearing helpers merely request destruction, so those tests run
 * a frame before they ask whether a handle is alive. Ranges exclude their end throughout, but
 * helpers differ in whether a range outside the collection is ignored or throws.
 */
#include "framework/base/helpers/ArrayExtend.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/base/component/NetworkResources.h"
#include "framework/base/helpers/Loop.h"
#include "framework/base/helpers/RectExt.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TestEngine.h"

namespace {

using platform::Handle;
using platform::SceneObject;

// The least a component needs for these tests: it leads to its scene object and carries an enabled
// flag.
struct Widget : platform::Component {
    int value = 0;
};

// Each test gets its own engine, so objects and names made in one test are not found in another.
class ArrayExtendTest : public ::testing::Test {
protected:
    // Names run "o0", "o1" and so on in creation order, which the sorting test relies on. The
    // returned pointers do not own the objects.
    std::vector<SceneObject*> MakeObjects(int count, SceneObject* parent = nullptr) {
        std::vector<SceneObject*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(&engine->CreateObject("o" + std::to_string(i), parent));
        return objects;
    }
    // Gives one character per element in list order, so active, inactive, active reads "101". It
    // dereferences each pointer, so none may be null or destroyed.
    static std::string ActiveFlags(const std::vector<SceneObject*>& objects) {
        std::string flags;
        for (auto* o : objects) flags += o->ActiveSelf() ? '1' : '0';
        return flags;
    }

    platform::TestEngine engine;
};

TEST_F(ArrayExtendTest, SetActiveAllAndSetActivesSwitchRanges) {
    struct Case {
        int size;
        bool active;
        int start, end;  // end < 0: the single-index form with `start`
        const char* expected;
    };
    // Elements inside the range get the flag and all others get its opposite. With five elements,
    // true and 1..3, indexes 1 and 2 go on and the rest off: "01100". With false and 0..5 nothing
    // lies outside, so all go off. A range past the end (5..9) or reversed (3..1) is empty and
    // does not throw, which leaves every element with the opposite flag.
    const Case cases[] = {
        {3, true, 1, -1, "010"},  {3, false, 1, -1, "101"},  {5, true, 1, 3, "01100"},
        {5, true, 5, 9, "00000"}, {5, false, 0, 5, "00000"}, {5, true, 3, 1, "00000"},
        {3, true, 7, -1, "000"},  // an index outside: every element gets the opposite
    };
    for (const auto& c : cases) {
        auto objects = MakeObjects(c.size);
        // The two forms are separate overloads, so the table uses a negative end to choose between
        // them.
        if (c.end < 0)
            ArrayExtend::SetActiveAll(objects, c.active, c.start);
        else
            ArrayExtend::SetActiveAll(objects, c.active, c.start, c.end);
        EXPECT_EQ(ActiveFlags(objects), c.expected) << c.size << " " << c.start << ".." << c.end;
    }

    auto objects = MakeObjects(5);
    // Unlike SetActiveAll, this form leaves elements outside the range alone: 1 and 2 go off, the
    // others stay active as created.
    ArrayExtend::SetActives(objects, false, 1, 3);
    EXPECT_EQ(ActiveFlags(objects), "10011");
    ArrayExtend::SetActives(objects, false);
    EXPECT_EQ(ActiveFlags(objects), "00000");
    EXPECT_THROW(ArrayExtend::SetActives(objects, true, 3, 6), platform::IndexOutOfRangeException);
    EXPECT_EQ(ActiveFlags(objects), "00011");  // reached indexes 3 and 4 before failing at 5
    // A negative start throws as well, instead of being clamped to 0.
    EXPECT_THROW(ArrayExtend::SetActives(objects, true, -1, 2), platform::IndexOutOfRangeException);
}

TEST_F(ArrayExtendTest, SwitchingGoesThroughComponentsAndSkipsNullAndDestroyedElements) {
    auto objects = MakeObjects(3);
    std::vector<Handle<Widget>> widgets;
    for (auto* o : objects) widgets.emplace_back(&o->AddComponent<Widget>());
    // Together with the next line this leaves one live pair, one live pair to be switched off, one
    // handle whose target is destroyed and one that is null.
    widgets.emplace_back(nullptr);
    engine->DestroyImmediate(*objects[2]);

    // Index 0 is switched on and index 1 off; the loop has to pass over the dead handle at 2 and
    // the null one at 3 without throwing.
    ArrayExtend::SetActiveAll(widgets, true, 0);
    EXPECT_TRUE(objects[0]->ActiveSelf());
    EXPECT_FALSE(objects[1]->ActiveSelf());

    // The range 1..2 covers index 1 only. Its object was made inactive above, yet the component
    // reports enabled, so the two flags are independent.
    ArrayExtend::SetEnabledsAll(widgets, true, 1, 2);
    EXPECT_FALSE(widgets[0]->Enabled());
    EXPECT_TRUE(widgets[1]->Enabled());
    ArrayExtend::SetEnableds(widgets, false);
    EXPECT_FALSE(widgets[1]->Enabled());
    ArrayExtend::SetEnabledsAll(widgets, true, 0);
    EXPECT_TRUE(widgets[0]->Enabled());
    EXPECT_FALSE(widgets[1]->Enabled());
}

TEST_F(ArrayExtendTest, ClearChildObjectsDestroysEveryChildAtTheEndOfTheFrame) {
    SceneObject& grid = engine->CreateObject("Grid");
    auto children = MakeObjects(3, &grid);
    SceneObject& grandchild = engine->CreateObject("Deep", children[0]);
    // A handle can still be asked after its target is gone, which the plain reference could not.
    Handle<SceneObject> deep = grandchild;

    ArrayExtend::ClearChildObjects(grid);
    EXPECT_EQ(grid.ChildCount(), 3u);  // requests only, so the loop's count never shrank
    engine.RunFrames(1);
    EXPECT_EQ(grid.ChildCount(), 0u);
    // Destroying a child takes its own subtree along, so the grandchild is gone too.
    EXPECT_FALSE(deep.Alive());

    MakeObjects(2, &grid);
    // The overload for a transform acts on the same children as the one for a scene object.
    ArrayExtend::ClearChildObjects(grid.GetTransform());
    engine.RunFrames(1);
    EXPECT_EQ(grid.ChildCount(), 0u);
}

TEST_F(ArrayExtendTest, ClearObjectsByKindOfCollection) {
    // A list of components: their scene objects go, destroyed ones are skipped, the list is emptied.
    auto owners = MakeObjects(3);
    std::vector<Handle<Widget>> widgets;
    for (auto* o : owners) widgets.emplace_back(&o->AddComponent<Widget>());
    // Destroys only the component, so its owner stays in the scene with nothing in the list
    // leading to it.
    engine->DestroyImmediate(*widgets[1]);
    // Taken before clearing, because the raw pointers in owners must not be used once their
    // objects are destroyed.
    std::vector<Handle<SceneObject>> ownerHandles(owners.begin(), owners.end());
    ArrayExtend::ClearObjects(widgets);
    EXPECT_TRUE(widgets.empty());
    engine.RunFrames(1);
    EXPECT_FALSE(ownerHandles[0].Alive());
    EXPECT_TRUE(ownerHandles[1].Alive());  // its widget was already gone
    EXPECT_FALSE(ownerHandles[2].Alive());

    // A fixed-size array: each component itself goes, its object stays, the array is unchanged.
    SceneObject& holder = engine->CreateObject("Holder");
    // Both widgets sit on one object, so the object surviving shows that clearing an array targets
    // the components and not their owner.
    std::array<Handle<Widget>, 2> fixed{&holder.AddComponent<Widget>(), &holder.AddComponent<Widget>()};
    ArrayExtend::ClearObjects(fixed);
    engine.RunFrames(1);
    EXPECT_FALSE(fixed[0].Alive());
    EXPECT_FALSE(fixed[1].Alive());
    // The slot still remembers that it was set: its target died, but the array element was not
    // reset to null.
    EXPECT_TRUE(fixed[0].WasSet());
    EXPECT_NE(engine->Find("Holder"), nullptr);

    // A dictionary of scene objects: the values go, the dictionary is cleared.
    std::map<int, Handle<SceneObject>> byId{{1, &engine->CreateObject("A")}, {2, &engine->CreateObject("B")}};
    // Copied out first, since clearing the map removes the handle stored in it.
    auto a = byId[1];
    ArrayExtend::ClearObjects(byId);
    EXPECT_TRUE(byId.empty());
    engine.RunFrames(1);
    EXPECT_FALSE(a.Alive());
}

TEST_F(ArrayExtendTest, SetLayerChangesDirectChildrenOnly) {
    SceneObject& root = engine->CreateObject("Root");
    SceneObject& child = engine->CreateObject("Child", &root);
    SceneObject& deep = engine->CreateObject("Deep", &child);
    ArrayExtend::SetLayer(root, 5);
    // Both the object passed in and its grandchild keep the layer 0 they were created with.
    EXPECT_EQ(root.Layer(), 0);
    EXPECT_EQ(child.Layer(), 5);
    EXPECT_EQ(deep.Layer(), 0);
}

TEST_F(ArrayExtendTest, SortTransformsAndSetSprites) {
    SceneObject& list = engine->CreateObject("List");
    auto rows = MakeObjects(3, &list);
    // The list names the third row before the first. Sorting gives its elements the sibling
    // positions 0 and 1 in list order, so o2 comes first and o0 second.
    std::vector<Widget*> widgets{&rows[2]->AddComponent<Widget>(), &rows[0]->AddComponent<Widget>()};
    ArrayExtend::SortTransforms(widgets, 0);
    EXPECT_EQ(list.Child(0).Name(), "o2");
    EXPECT_EQ(list.Child(1).Name(), "o0");
    // Sorting does not skip a null element as the switching helpers do; it throws.
    widgets.push_back(nullptr);
    EXPECT_THROW(ArrayExtend::SortTransforms(widgets, 0), platform::NullReferenceException);

    auto sprite = std::make_shared<platform::Sprite>();
    std::vector<platform::SpriteRenderer*> images{&rows[0]->AddComponent<platform::SpriteRenderer>(),
                                                  &rows[1]->AddComponent<platform::SpriteRenderer>()};
    ArrayExtend::SetSprites(images, std::shared_ptr<const platform::Sprite>(sprite));
    // Compares addresses: the renderers share the one sprite.
    EXPECT_EQ(images[1]->sprite.get(), sprite.get());
    images.push_back(nullptr);
    EXPECT_THROW(ArrayExtend::SetSprites(images, std::shared_ptr<const platform::Sprite>()),
                 platform::NullReferenceException);
}

TEST(ArrayExtendLoopsTest, ForFormsAndTheirRanges) {
    const std::vector<int> five{10, 11, 12, 13, 14};
    std::vector<int> seen;
    ArrayExtend::For(five, 1, 3, [&](int v) { seen.push_back(v); });  // exclusive end
    EXPECT_EQ(seen, (std::vector<int>{11, 12}));
    seen.clear();
    // A reversed range and a start equal to the size both visit nothing and do not throw.
    ArrayExtend::For(five, 3, 1, [&](int v) { seen.push_back(v); });
    ArrayExtend::For(five, 5, [&](int v) { seen.push_back(v); });
    EXPECT_TRUE(seen.empty());
    // With a single number the loop runs from that index to the end.
    ArrayExtend::For(five, 3, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{13, 14}));
    EXPECT_THROW(ArrayExtend::For(five, -1, [](int) {}), platform::IndexOutOfRangeException);
    // Here an end beyond the five elements throws, where SetActiveAll accepts such a range.
    EXPECT_THROW(ArrayExtend::For(five, 4, 6, [](int) {}), platform::IndexOutOfRangeException);

    const std::vector<std::string> words{"a", "b"};
    std::string out;
    // The parameters of the callback choose the form: index and element give "0a1b", the element
    // alone "ab", and the index alone "01".
    ArrayExtend::For(words, [&](int32_t i, const std::string& w) { out += std::to_string(i) + w; });
    ArrayExtend::For(words, [&](const std::string& w) { out += w; });
    ArrayExtend::For(words, [&](int32_t i) { out += std::to_string(i); });
    EXPECT_EQ(out, "0a1bab01");

    const std::set<int> set{3, 1, 2};
    int sum = 0;
    // Folding digits makes the visiting order visible: 1, 12, 123. A std::set iterates in
    // ascending order whatever the order of insertion.
    ArrayExtend::For(set, [&](int v) { sum = sum * 10 + v; });
    EXPECT_EQ(sum, 123);
    EXPECT_EQ(ArrayExtend::ToArray(set), (std::vector<int>{1, 2, 3}));

    int total = 0;
    // The indexes 0 to 3 add up to 6, and the five elements to 60.
    Loop::For(4, [&](int32_t i) { total += i; });
    Loop::Foreach(five, [&](int v) { total += v; });
    EXPECT_EQ(total, 6 + 60);
}

TEST(ArrayExtendLoopsTest, FindRandomAndByteCopies) {
    int a = 1, b = 2;
    const std::vector<int*> list{&a, &b};
    EXPECT_EQ(ArrayExtend::Find(list, [](int* p) { return *p == 2; }), &b);
    EXPECT_EQ(ArrayExtend::Find(list, [](int* p) { return *p == 3; }), nullptr);
    // Starts out non-null so that the failed search can be seen to overwrite it with null.
    int* found = &a;
    EXPECT_FALSE(ArrayExtend::Find(
        list, [](int* p) { return *p == 3; }, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(ArrayExtend::Find(
        list, [](int* p) { return *p == 1; }, found));
    EXPECT_EQ(found, &a);

    // With a single element the random choice has just one possible result.
    const std::vector<int> one{42};
    EXPECT_EQ(ArrayExtend::Random(one), 42);
    std::vector<int> none;
    EXPECT_THROW(ArrayExtend::Random(none), platform::IndexOutOfRangeException);

    const std::vector<uint8_t> bytes{1, 2, 3, 4};
    // The numbers are a start and a count, not an end: 1, 2 copies the elements at 1 and 2.
    // Starting at the size with count 0 is allowed, while 3, 2 would need a fifth byte. A negative
    // start and a negative count raise different exception types.
    EXPECT_EQ(ArrayExtend::ToArray(bytes, 1, 2), (std::vector<uint8_t>{2, 3}));
    EXPECT_TRUE(ArrayExtend::ToArray(bytes, 4, 0).empty());
    EXPECT_THROW(ArrayExtend::ToArray(bytes, 3, 2), platform::ArgumentException);
    EXPECT_THROW(ArrayExtend::ToArray(bytes, -1, 2), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(ArrayExtend::ToArray(bytes, 0, -1), platform::OverflowException);
}

TEST(RectExtTest, PointToAxisMapsTheRectangleOntoMinusOneToOne) {
    // The arguments are x, y, width and height, so the centre is (60, 45) and the far corner (110,
    // 70).
    const platform::Rect rect{10, 20, 100, 50};
    EXPECT_EQ(RectExt::PointToAxis(rect, {60, 45}), (platform::Vector2{0, 0}));
    EXPECT_EQ(RectExt::PointToAxis(rect, {10, 20}), (platform::Vector2{-1, -1}));
    EXPECT_EQ(RectExt::PointToAxis(rect, {110, 70}), (platform::Vector2{1, 1}));
    // Each axis is scaled on its own: x is (35 - 10) / 100 = 0.25, and 0.25 * 2 - 1 = -0.5; y lies
    // on the far edge and gives 1.
    EXPECT_EQ(RectExt::PointToAxis(rect, {35, 70}), (platform::Vector2{-0.5f, 1}));
}

TEST_F(ArrayExtendTest, NetworkResourcesGetObjectByIndex) {
    auto& resources = engine->CreateObject("Resources").AddComponent<Net::Component::NetworkResources>();
    SceneObject& target = engine->CreateObject("Target");
    Widget& widget = target.AddComponent<Widget>();
    // The three records cover the different outcomes: a default record yields null, a filled one
    // its component, and a null record throws.
    resources.objectRecords.push_back(std::make_shared<Net::Component::ObjectRecord>());
    resources.objectRecords.push_back(
        std::make_shared<Net::Component::ObjectRecord>(Net::Component::ObjectRecord{7, &widget, "w"}));
    resources.objectRecords.push_back(nullptr);

    EXPECT_EQ(resources.GetObject<Widget>(0, ""), nullptr);  // never set
    // The lookup uses the position in the list; neither the 7 in the record nor a differing name
    // affects it.
    EXPECT_EQ(resources.GetObject<Widget>(1, "ignored"), &widget);
    // Asking for a base class of the stored component works, while an unrelated component type is
    // a cast error and does not return null.
    EXPECT_EQ(resources.GetObject<platform::Component>(1, ""), &widget);
    EXPECT_THROW(resources.GetObject<platform::SpriteRenderer>(1, ""), platform::InvalidCastException);
    EXPECT_THROW(resources.GetObject<Widget>(2, ""), platform::NullReferenceException);
    EXPECT_THROW(resources.GetObject<Widget>(3, ""), platform::IndexOutOfRangeException);
    EXPECT_THROW(resources.GetObject<Widget>(-1, ""), platform::IndexOutOfRangeException);
    EXPECT_EQ(Net::Component::NetworkResources::I(), &resources);
}

}  // namespace
