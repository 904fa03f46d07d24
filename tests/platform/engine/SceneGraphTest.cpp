/*
 * Builds small object trees and checks lookup, transforms, sibling order, handles and templates.
 * Objects are held by reference and belong to the engine, so a reference is good only until its
 * object is destroyed; handles are the way to ask afterwards. Deferred destruction needs a frame
 * to take effect, while the immediate form does not. World positions are derived from the parent
 * chain and compared with a tolerance.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/Handle.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

struct Marker : Component {
    int value = 0;
    // Records whether the value was already set when the creation step ran, which tells creation
    // inside AddComponent from creation after a template's builder.
    bool createdWithValue = false;

protected:
    void OnCreate() override { createdWithValue = value != 0; }
};

struct Other : Component {};

// Compares by component with a tolerance, since turning by 90 degrees leaves small rounding errors
// in the results.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneGraphTest : public ::testing::Test {
protected:
    TestEngine engine;
};

TEST_F(SceneGraphTest, FindsByNamePathAndComponentTypeActiveOnlyOrInactiveToo) {
    SceneObject& entity = engine->CreateObject("Archer");
    SceneObject& canvas = engine->CreateObject("Canvas", &entity);
    SceneObject& bar = engine->CreateObject("Bar_Hp", &canvas);
    bar.AddComponent<Marker>().value = 7;
    SceneObject& hidden = engine->CreateObject("Hidden");
    hidden.AddComponent<Other>();
    hidden.SetActive(false);

    // A relative path starts at the children, so it does not contain the name of the object it is
    // called on.
    EXPECT_EQ(entity.FindChild("Canvas/Bar_Hp"), &bar);
    EXPECT_EQ(entity.FindChild("Canvas/Missing"), nullptr);
    EXPECT_EQ(engine->Find("Bar_Hp"), &bar);
    EXPECT_EQ(engine->Find("Archer/Canvas/Bar_Hp"), &bar);
    // A leading slash is accepted in front of the root object's name.
    EXPECT_EQ(engine->Find("/Archer/Canvas"), &canvas);
    EXPECT_EQ(engine->Find("Hidden"), nullptr);
    EXPECT_EQ(engine->Find("Hidden", true), &hidden);
    EXPECT_EQ(engine->FindComponent<Marker>()->value, 7);
    EXPECT_EQ(engine->FindComponent<Other>(), nullptr);
    EXPECT_NE(engine->FindComponent<Other>(true), nullptr);
    // Asking for the base type matches derived components: the Marker and the Other on the hidden
    // object.
    EXPECT_EQ(engine->FindComponents<Component>(true).size(), 2u);

    canvas.SetActive(false);
    // Bar_Hp is itself still switched on, but an inactive parent hides it from the engine-wide
    // search.
    EXPECT_EQ(engine->Find("Archer/Canvas/Bar_Hp"), nullptr);
    EXPECT_EQ(entity.FindChild("Canvas/Bar_Hp"), &bar);  // relative lookup sees inactive children
    EXPECT_EQ(entity.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(entity.GetComponentInChildren<Marker>(true), nullptr);
}

TEST_F(SceneGraphTest, WorldTransformsFollowTheParentChain) {
    SceneObject& parent = engine->CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(Quaternion::AngleAxis(90, {0, 0, 1}));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = engine->CreateObject("Child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});

    // Scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), a quarter turn about z
    // makes it (0, 2, 0), and the parent's position adds 10 in x.
    ExpectNear(child.GetTransform().Position(), {10, 2, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
    child.GetTransform().SetPosition({10, 0, 4});
    // The same steps backwards: (10, 0, 4) minus the parent's position is (0, 0, 4), the turn
    // about z leaves it alone, and the scale of 2 halves it.
    ExpectNear(child.GetTransform().LocalPosition(), {0, 0, 2});

    // Moving under another parent keeps the world position.
    SceneObject& other = engine->CreateObject("Other");
    other.GetTransform().SetLocalPosition({-5, 0, 0});
    child.SetParent(&other);
    ExpectNear(child.GetTransform().Position(), {10, 0, 4});
    // World x 10 seen from a parent at -5 gives 15. The old parent's scale and turn no longer play
    // a part.
    ExpectNear(child.GetTransform().LocalPosition(), {15, 0, 4});
    // The child already hangs below this object, so the call would close a loop in the parent
    // chain.
    EXPECT_THROW(other.SetParent(&child), InvalidOperationException);
}

TEST_F(SceneGraphTest, ChildIndexAndSiblingOrder) {
    SceneObject& root = engine->CreateObject("Root");
    SceneObject& a = engine->CreateObject("A", &root);
    SceneObject& b = engine->CreateObject("B", &root);
    // With two children the valid indices are 0 and 1.
    EXPECT_THROW(root.Child(2), IndexOutOfRangeException);
    a.SetAsLastSibling();
    EXPECT_EQ(&root.Child(0), &b);
    EXPECT_EQ(a.SiblingIndex(), 1u);
}

TEST_F(SceneGraphTest, HandlesReportDestroyedObjectsAndRefuseDereference) {
    Handle<SceneObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty->Name(), NullReferenceException);

    SceneObject& object = engine->CreateObject("A");
    Handle<Marker> marker(object.AddComponent<Marker>());
    // A handle converts to one of the base type, and the copy notices the destruction as well.
    Handle<Component> base = marker;
    Handle<SceneObject> handle(object);
    engine->Destroy(object);
    EXPECT_TRUE(handle.Alive());  // destruction takes effect at the end of the frame
    engine->RunFrame(0.02f);
    EXPECT_FALSE(handle.Alive());
    EXPECT_FALSE(marker.Alive());
    EXPECT_FALSE(base.Alive());
    EXPECT_TRUE(handle == nullptr);
    // The cast to void marks the value as deliberately unused; only the dereference matters here.
    EXPECT_THROW((void)marker->value, NullReferenceException);

    SceneObject& now = engine->CreateObject("B");
    Handle<SceneObject> nowHandle(now);
    engine->DestroyImmediate(now);
    // No frame was run in between: immediate destruction is visible to handles at once.
    EXPECT_FALSE(nowHandle.Alive());
}

TEST_F(SceneGraphTest, TemplatesAreBuiltByPathAndCreatedAfterTheirBuilderRan) {
    engine->Assets().RegisterTemplate("UI/UI_Main", [](SceneObject& root) {
        root.AddComponent<Marker>().value = 3;  // set after AddComponent, before the creation step
        root.GetEngine().CreateObject("Body", &root).AddComponent<Other>();
    });
    SceneObject& parent = engine->CreateObject("Middle");
    SceneObject& window = engine->Instantiate("UI/UI_Main", &parent);
    // The object is named after the last segment of the template path.
    EXPECT_EQ(window.Name(), "UI_Main");
    EXPECT_EQ(window.Parent(), &parent);
    // The value is set after AddComponent returns, so this holds only if creation waits until the
    // builder is done.
    EXPECT_TRUE(window.GetComponent<Marker>()->createdWithValue);
    EXPECT_NE(window.FindChild("Body"), nullptr);
    EXPECT_THROW(engine->Instantiate("UI/Missing"), ArgumentException);

    // A clone copies components and children, with a life of its own.
    SceneObject& copy = engine->Instantiate(window);
    ASSERT_NE(copy.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Marker>()->value, 3);
    // Equal values but separate components, so changing the copy leaves the original alone.
    EXPECT_NE(copy.GetComponent<Marker>(), window.GetComponent<Marker>());
    EXPECT_NE(copy.FindChild("Body")->GetComponent<Other>(), nullptr);
}

}  // namespace
}  // namespace platform
