/*
 * Exercises a base class that gives a component type one reachable instance, plus showing and
 * hiding it with a stack of back actions. Small derived types call, replace or inherit its
 * creation step, which is where a duplicate gets rid of its own object. The tests build scenes in
 * a test engine and run a frame wherever a requested destruction has to take effect before the
 * next check.
 */
#include "framework/base/component/SingleCase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/TestEngine.h"

namespace Net::Component {
namespace {

using platform::SceneObject;

struct Manager : SingleCase<Manager> {
    int id = 0;
};

// Replaces the creation step and calls the base step first, as the client manager does.
struct Adapter : SingleCase<Adapter> {
    bool initialised = false;

protected:
    void OnCreate() override {
        // The base step applies the single-instance rule, so an override that leaves it out also
        // gives up the removal of duplicates.
        SingleCase<Adapter>::OnCreate();
        initialised = true;
    }
};

// Replaces the creation step without the base step, as the grid managers do.
struct GridMgr : SingleCase<GridMgr> {
    int created = 0;

protected:
    void OnCreate() override { ++created; }
};

struct Popup : SingleCase<Popup> {};

class SingleCaseTest : public ::testing::Test {
protected:
    // The test framework constructs a new fixture for each test, so objects and scenes do not
    // carry over from one test to the next.
    platform::TestEngine engine;
};

TEST_F(SingleCaseTest, TheSecondInstanceDestroysItsOwnObjectAndTheFirstStays) {
    SceneObject& first = engine->CreateObject("ManagerA");
    first.AddComponent<Manager>().id = 1;
    SceneObject& second = engine->CreateObject("ManagerB");
    second.AddComponent<Manager>().id = 2;
    // Taken while the object exists, because the plain reference must not be used once the frame
    // has destroyed it, whereas the handle can still be asked.
    platform::Handle<SceneObject> secondHandle = second;

    ASSERT_NE(Manager::I(), nullptr);
    EXPECT_EQ(Manager::I()->id, 1);
    EXPECT_TRUE(secondHandle.Alive());  // the destroy request takes effect at the end of the frame
    engine.RunFrames(1);
    EXPECT_FALSE(secondHandle.Alive());
    EXPECT_EQ(Manager::Instance()->id, 1);
    EXPECT_EQ(engine->FindComponents<Manager>(true).size(), 1u);
}

TEST_F(SingleCaseTest, AReloadedSceneDoesNotDuplicateAKeptInstance) {
    engine->Scenes().Register("Lobby", [](platform::Engine& e) {
        e.CreateObject("Net").AddComponent<Adapter>();
        e.CreateObject("Other");
    });
    ASSERT_TRUE(engine->Scenes().Load("Lobby"));
    Adapter* kept = Adapter::I();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->initialised);
    // Lets the first instance outlive the next load, which then creates a second Adapter from the
    // same scene recipe and so sets up the duplicate.
    engine->KeepAcrossLoads(kept->GetSceneObject());

    ASSERT_TRUE(engine->Scenes().Load("Lobby"));
    engine.RunFrames(1);
    EXPECT_EQ(Adapter::I(), kept);
    EXPECT_EQ(engine->FindComponents<Adapter>(true).size(), 1u);
    EXPECT_NE(engine->Find("Other"), nullptr);  // the rest of the scene is there
}

TEST_F(SingleCaseTest, TheAccessorFindsAnInactiveComponentAndReplacesADestroyedOne) {
    SceneObject& hidden = engine->CreateObject("Hidden");
    hidden.SetActive(false);
    Manager& sleeping = hidden.AddComponent<Manager>();  // never created: its object is inactive
    sleeping.id = 5;
    // No creation step has registered this component, so the accessor has to find it by searching,
    // inactive objects included.
    EXPECT_EQ(Manager::I(), &sleeping);

    SceneObject& spare = engine->CreateObject("Spare");
    spare.SetActive(false);
    spare.AddComponent<Manager>().id = 6;
    engine->Destroy(hidden);
    engine.RunFrames(1);
    // The instance returned earlier is destroyed by now. The accessor must notice that and search
    // again, which leads to the spare with id 6.
    ASSERT_NE(Manager::I(), nullptr);
    EXPECT_EQ(Manager::I()->id, 6);

    engine->Destroy(spare);
    engine.RunFrames(1);
    EXPECT_EQ(Manager::I(), nullptr);
}

TEST_F(SingleCaseTest, ACreationStepWithoutTheBaseStepIsFoundOnFirstAccess) {
    SceneObject& a = engine->CreateObject("GridA");
    GridMgr& first = a.AddComponent<GridMgr>();
    SceneObject& b = engine->CreateObject("GridB");
    b.AddComponent<GridMgr>();
    engine.RunFrames(1);
    // Neither destroyed the other: the single-instance rule lives in the base step.
    EXPECT_EQ(engine->FindComponents<GridMgr>().size(), 2u);
    EXPECT_EQ(first.created, 1);
    // With nothing registered by the creation steps, the first access has to choose between two
    // live components, and the one created first is expected.
    EXPECT_EQ(GridMgr::I(), &first);
}

TEST_F(SingleCaseTest, ShowAndHideKeepABackStack) {
    SceneObject& object = engine->CreateObject("Popup");
    object.AddComponent<Popup>();
    object.SetActive(false);
    std::vector<std::string> calls;

    EXPECT_EQ(Popup::Show([&] { calls.push_back("a"); }), Popup::I());
    EXPECT_TRUE(object.ActiveSelf());
    Popup::Show([&] { calls.push_back("b"); });
    // Still a full Show apart from the push, so three calls leave two actions on the stack.
    Popup::Show(nullptr);  // no action pushed
    ASSERT_EQ(Popup::I()->OnBack.size(), 2u);

    // Runs only the newest action, "b", and leaves "a" for a later Hide.
    Popup::Hide(true);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    EXPECT_EQ(Popup::I()->OnBack.size(), 1u);

    // Without an argument nothing is pushed, so "a" is still on top for the next Hide(true).
    Popup::Show();
    Popup::Hide(false);  // deactivates, calls nothing
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_EQ(calls, std::vector<std::string>{"b"});

    // The object is already inactive, yet the back action is still taken and called: Hide does not
    // depend on the object being visible.
    Popup::Hide(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    Popup::Hide(true);  // empty stack: nothing to call
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SingleCaseTest, AFailingBackActionIsAlreadyOffTheStack) {
    engine->CreateObject("Popup").AddComponent<Popup>();
    Popup::Show([] { throw std::runtime_error("back failed"); });
    // The exception reaches the caller, but the object is already inactive and the action removed,
    // so a later Hide(true) does not run the failing action again.
    EXPECT_THROW(Popup::Hide(true), std::runtime_error);
    EXPECT_TRUE(Popup::I()->OnBack.empty());
    EXPECT_FALSE(Popup::I()->GetSceneObject().ActiveSelf());
}

TEST_F(SingleCaseTest, WithoutAnInstanceShowAndHideDoNothing) {
    // Without an instance there is no stack to hold the action, so it is dropped and null is
    // returned.
    EXPECT_EQ(Popup::Show([] { FAIL() << "never pushed, never called"; }), nullptr);
    Popup::Hide(true);
    EXPECT_EQ(Popup::I(), nullptr);

    // An instance of a previous player is gone with it.
    engine->CreateObject("Popup").AddComponent<Popup>();
    ASSERT_NE(Popup::I(), nullptr);
    // The accessor was used just before, so this shows that an instance it has already returned is
    // not handed out after the restart.
    engine.Restart();
    EXPECT_EQ(Popup::I(), nullptr);
}

}  // namespace
}  // namespace Net::Component
