/*
 * Runs an engine frame by frame and compares the exact order of life-cycle calls with an expected
 * list. Probes append a labelled line per call to one journal vector held by the fixture; a test
 * sets up objects, empties the journal, triggers a step and compares the lines written since. The
 * comparison is exact, so creation lines must be taken out first whenever a test looks only at
 * later steps. Tests that need something to happen inside a step set a hook on the probe.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Handle.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

// Writes "<label>:<step>" for every life-cycle call into a shared journal; hooks let a test act inside a
// step.
class Probe : public Component {
public:
    // Only the address of the journal is kept, so the vector must outlive the probe, including the
    // lines written while the probe is being destroyed.
    Probe(std::vector<std::string>& journal, std::string label)
        : journal_(&journal), label_(std::move(label)) {}

    // Hooks may stay empty. Calling an empty std::function throws, which is why each call is
    // guarded.
    std::function<void(Probe&)> onFrame;
    std::function<void(Probe&)> onStart;

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override {
        // The line is written before the hook runs, so whatever the hook causes is listed after
        // the step itself, as "A:start" before "B:create".
        Note("start");
        if (onStart) onStart(*this);
    }
    void OnFrame() override {
        Note("frame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnQuit() override { Note("quit"); }

private:
    void Note(const char* step) { journal_->push_back(label_ + ":" + step); }

    std::vector<std::string>* journal_;
    std::string label_;
};

class LifecycleTest : public ::testing::Test {
protected:
    // Hands over the lines written since the last call. The vector object itself stays in place
    // because the probes point at it; the clear is needed since a moved-from vector has no
    // guaranteed content.
    std::vector<std::string> Take() {
        auto taken = std::move(journal);
        journal.clear();
        return taken;
    }

    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    TestEngine engine;
};

TEST_F(LifecycleTest, ObjectCreatedBeforeTheFirstFrameStartsOnceBeforeItsFirstUpdate) {
    SceneObject& object = engine->CreateObject("A");
    object.AddComponent<Probe>(journal, "A");
    // Create and enable run inside AddComponent on an active object; start waits for the first
    // frame.
    EXPECT_THAT(Take(), ElementsAre("A:create", "A:enable"));

    engine->RunFrame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A:start", "A:frame", "A:late"));
    engine->RunFrame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A:frame", "A:late"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsInTheNextFrame) {
    Probe& spawner = engine->CreateObject("Spawner").AddComponent<Probe>(journal, "S");
    spawner.onFrame = [&](Probe& self) {
        // The count reads 2 during the second RunFrame, so B appears in a frame whose start steps
        // are already over.
        if (self.GetEngine().Time().FrameCount() == 2) {
            self.GetEngine().CreateObject("B").AddComponent<Probe>(journal, "B");
        }
    };
    engine->RunFrame(0.02f);
    Take();

    engine->RunFrame(0.02f);
    // B is created and enabled at once, but gets neither a frame nor a late step in the frame that
    // made it.
    EXPECT_THAT(Take(), ElementsAre("S:frame", "B:create", "B:enable", "S:late"));
    engine->RunFrame(0.02f);
    // Start steps run before the first frame step, so B starts ahead of S:frame even though S is
    // older.
    EXPECT_THAT(Take(), ElementsAre("B:start", "S:frame", "B:frame", "S:late", "B:late"));
}

TEST_F(LifecycleTest, ObjectsMadeInAStartStepStartInTheSamePass) {
    Probe& first = engine->CreateObject("A").AddComponent<Probe>(journal, "A");
    first.onStart = [&](Probe& self) {
        self.GetEngine().CreateObject("B").AddComponent<Probe>(journal, "B");
    };
    Take();
    engine->RunFrame(0.02f);
    // Unlike an object made in a frame step, B is still picked up by the running start pass and so
    // takes part in the whole frame.
    EXPECT_THAT(Take(), ElementsAre("A:start", "B:create", "B:enable", "B:start", "A:frame", "B:frame",
                                    "A:late", "B:late"));
}

TEST_F(LifecycleTest, DisabledAndReEnabledObjectSkipsFramesAndDoesNotStartAgain) {
    SceneObject& object = engine->CreateObject("A");
    Probe& probe = object.AddComponent<Probe>(journal, "A");
    engine->RunFrame(0.02f);
    Take();

    object.SetActive(false);
    // Disable is reported from within SetActive, with no frame in between.
    EXPECT_THAT(Take(), ElementsAre("A:disable"));
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    engine->RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());

    object.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A:enable"));
    engine->RunFrame(0.02f);
    // There is no second "A:start": a component starts once, however often it is switched off and
    // on.
    EXPECT_THAT(Take(), ElementsAre("A:frame", "A:late"));

    probe.SetEnabled(false);
    probe.SetEnabled(true);
    // Both calls are reported even though the state ends where it began; changes between frames
    // are not merged.
    EXPECT_THAT(Take(), ElementsAre("A:disable", "A:enable"));
}

TEST_F(LifecycleTest, ComponentOnAnInactiveObjectIsCreatedWhenTheObjectFirstBecomesActive) {
    SceneObject& parent = engine->CreateObject("Parent");
    // Switched off before the components are added, so AddComponent runs no step, neither on the
    // parent nor on the child, which is inactive through its parent.
    parent.SetActive(false);
    SceneObject& child = engine->CreateObject("Child", &parent);
    child.AddComponent<Probe>(journal, "C");
    parent.AddComponent<Probe>(journal, "P");
    engine->RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());

    // The child's probe was added first, yet the parent's comes first in the journal: the order
    // follows the hierarchy, not the order of adding.
    parent.SetActive(true);
    // Depth-first, parents before children.
    EXPECT_THAT(Take(), ElementsAre("P:create", "P:enable", "C:create", "C:enable"));
}

TEST_F(LifecycleTest, ComponentCreatedDisabledStartsOnlyOnceEnabled) {
    SceneObject& object = engine->CreateObject("A");
    object.SetActive(false);
    Probe& probe = object.AddComponent<Probe>(journal, "A");
    probe.SetEnabled(false);
    object.SetActive(true);
    // Create needs only an active object; enable and start also need the component itself to be
    // enabled.
    EXPECT_THAT(Take(), ElementsAre("A:create"));
    engine->RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());
    probe.SetEnabled(true);
    engine->RunFrame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A:enable", "A:start", "A:frame", "A:late"));
}

TEST_F(LifecycleTest, DestroyedDuringItsOwnUpdateFinishesTheFrameThenGoes) {
    SceneObject& object = engine->CreateObject("A");
    SceneObject& child = engine->CreateObject("Child", &object);
    child.AddComponent<Probe>(journal, "C");
    Probe& probe = object.AddComponent<Probe>(journal, "A");
    // Destroy only schedules the removal, so the running step can return into a live object and
    // the late step still follows.
    probe.onFrame = [](Probe& self) { self.GetEngine().Destroy(self.GetSceneObject()); };
    Handle<SceneObject> handle(object);
    Handle<Probe> probeHandle(probe);
    Take();

    engine->RunFrame(0.02f);
    // C leads the start, frame and late steps because its probe was added first. The teardown goes
    // by hierarchy, parent before child, and finishes the disable steps before the first destroy
    // step.
    EXPECT_THAT(Take(), ElementsAre("C:start", "A:start", "C:frame", "A:frame", "C:late", "A:late",
                                    "A:disable", "C:disable", "A:destroy", "C:destroy"));
    EXPECT_FALSE(handle.Alive());
    EXPECT_FALSE(probeHandle);
    // The second argument includes inactive objects, so null means the object is gone and not just
    // switched off.
    EXPECT_EQ(engine->Find("A", true), nullptr);
    EXPECT_THROW(handle->Name(), NullReferenceException);

    engine->RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    SceneObject& object = engine->CreateObject("A");
    Probe& probe = object.AddComponent<Probe>(journal, "A");
    engine->RunFrame(0.02f);
    Take();
    engine->DestroyImmediate(probe);
    // The immediate form runs disable and destroy before it returns; no frame is needed.
    EXPECT_THAT(Take(), ElementsAre("A:disable", "A:destroy"));
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    engine->RunFrame(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, AFailingStepIsLoggedAndTheOthersRun) {
    Probe& broken = engine->CreateObject("Broken").AddComponent<Probe>(journal, "X");
    // Throws after the probe has written its line, so "X:frame" is still expected. "X:late" shows
    // that a failing component keeps receiving later steps.
    broken.onFrame = [](Probe&) { throw InvalidOperationException("boom"); };
    engine->CreateObject("Fine").AddComponent<Probe>(journal, "F");
    Take();
    engine->RunFrame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("X:start", "F:start", "X:frame", "F:frame", "X:late", "F:late"));
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "boom"), 1u);
}

TEST_F(LifecycleTest, ShutdownRunsQuitThenDestroySteps) {
    engine->CreateObject("A").AddComponent<Probe>(journal, "A");
    engine->RunFrame(0.02f);
    Take();
    engine->Shutdown();
    // Quit comes while the component is still enabled, ahead of the usual disable and destroy
    // pair.
    EXPECT_THAT(Take(), ElementsAre("A:quit", "A:disable", "A:destroy"));
}

}  // namespace
}  // namespace platform
