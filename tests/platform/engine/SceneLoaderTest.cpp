/*
 * Registers two small scenes and checks what loading does to the objects already there. A scene is
 * a name with a function that creates its objects. Loading runs at once, at the end of the frame
 * or through an operation that can be asked whether it is done. The fixture collects each change
 * as a pair of old and new name, which shows both how many loads happened and in what order.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Handle.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

struct Counter : Component {
    // Points at a counter owned by the test. It may stay null, as in the last test, where the
    // component only has to be present.
    int* destroyed = nullptr;

protected:
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine->Scenes().Register("Login", [](Engine& e) {
            e.CreateObject("LoginWindow");
            e.CreateObject("Shared");
        });
        // The functions run on each load and not on registration, so the tests begin without scene
        // objects.
        engine->Scenes().Register("Lobby", [](Engine& e) { e.CreateObject("MainWindow"); });
        engine->Scenes().SceneChanged.Add(
            [this](const std::string& from, const std::string& to) { changes.emplace_back(from, to); });
    }

    TestEngine engine;
    std::vector<std::pair<std::string, std::string>> changes;
};

TEST_F(SceneLoaderTest, LoadReplacesTheSceneObjectsButKeepsTheKeptOnes) {
    ASSERT_TRUE(engine->Scenes().Load("Login"));
    int destroyed = 0;
    // Made after Login was loaded, so it would go with that scene if its child were not marked as
    // kept.
    SceneObject& entry = engine->CreateObject("GameEntry");
    SceneObject& child = engine->CreateObject("Child", &entry);
    engine->KeepAcrossLoads(child);  // keeps the whole hierarchy from its root
    engine->Find("LoginWindow")->AddComponent<Counter>().destroyed = &destroyed;
    Handle<SceneObject> login(engine->Find("LoginWindow"));
    engine->RunFrame(0.02f);

    ASSERT_TRUE(engine->Scenes().Load("Lobby"));
    // No frame runs between the load and this check: the destroy steps happen inside Load.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(login.Alive());
    EXPECT_EQ(engine->Find("Shared"), nullptr);
    EXPECT_NE(engine->Find("MainWindow"), nullptr);
    EXPECT_EQ(engine->Find("GameEntry"), &entry);
    EXPECT_TRUE(child.IsKeptAcrossLoads());
    EXPECT_EQ(engine->Scenes().ActiveSceneName(), "Lobby");
    // The first load reports an empty old name because no scene was active before it.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"", "Login"}, {"Login", "Lobby"}}));
}

TEST_F(SceneLoaderTest, DeferredAndAsynchronousLoadsHappenAtTheEndOfTheFrame) {
    engine->Scenes().Load("Login");
    ASSERT_TRUE(engine->Scenes().LoadAtEndOfFrame("Lobby"));
    // The request was accepted, but the old scene stays whole until the frame has run.
    EXPECT_NE(engine->Find("LoginWindow"), nullptr);
    engine->RunFrame(0.02f);
    EXPECT_EQ(engine->Find("LoginWindow"), nullptr);
    EXPECT_NE(engine->Find("MainWindow"), nullptr);

    auto operation = engine->Scenes().LoadAsync("Login");
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(operation->IsDone());
    engine->RunFrame(0.02f);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(engine->Scenes().ActiveSceneName(), "Login");
    // Login, Lobby and Login again: the two delayed loads report their change just as the direct
    // one does.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(SceneLoaderTest, UnknownSceneIsLoggedAndChangesNothing) {
    engine->Scenes().Load("Login");
    EXPECT_FALSE(engine->Scenes().Load("Nowhere"));
    EXPECT_EQ(engine->Scenes().LoadAsync("Nowhere"), nullptr);
    // One line from Load and one from LoadAsync; the failed requests leave the active scene and
    // its objects as they were.
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Nowhere"), 2u);
    EXPECT_EQ(engine->Scenes().ActiveSceneName(), "Login");
    EXPECT_NE(engine->Find("LoginWindow"), nullptr);
}

TEST_F(SceneLoaderTest, LoadFromInsideAnUpdateIsSafeForTheRestOfThePass) {
    struct Loader : Component {
    protected:
        // The load removes the object this component sits on while its own step is still running,
        // so nothing may touch the component after the call.
        void OnFrame() override { GetEngine().Scenes().Load("Lobby"); }
    };
    engine->Scenes().Load("Login");
    engine->Find("LoginWindow")->AddComponent<Loader>();
    engine->Find("Shared")->AddComponent<Counter>();
    engine->RunFrame(0.02f);  // the second component is destroyed mid-pass and skipped
    // Reaching this line matters as much as the check: the frame must get through the rest of its
    // pass with both old objects gone.
    EXPECT_NE(engine->Find("MainWindow"), nullptr);
}

}  // namespace
}  // namespace platform
