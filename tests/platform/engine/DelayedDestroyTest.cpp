/*
 * Checks that a delayed Destroy counts game time and removes the object, children included, at the
 * end of a frame. Handles do the watching, since a plain reference must not be used once its
 * object is gone.
 */
#include <gtest/gtest.h>

#include "platform/engine/Handle.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

// Frames of 1/4 s of real time.
constexpr float kFrame = 0.25f;

TEST(DelayedDestroyTest, ObjectGoesAtTheEndOfTheFrameItsGameTimeDelayEnds) {
    // Frames are 0.25 s long, so a delay of 0.6 outlives two frames (0.5) and ends in the third
    // (0.75). At double speed each frame counts 0.5, so one second ends in the second frame.
    const struct {
        const char* name;
        float timeScale;
        float delay;
        int framesAlive;  // frames after which the object still exists; it is gone one frame later
    } cases[] = {
        {"no delay: this frame", 1, 0, 0},       {"negative: this frame", 1, -1, 0}, {"one second", 1, 1, 3},
        {"one second at double speed", 2, 1, 1}, {"between frames", 1, 0.6f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine engine;
        engine->Time().SetTimeScale(c.timeScale);
        SceneObject& object = engine->CreateObject("Window");
        Handle<SceneObject> child(engine->CreateObject("Child", &object));
        Handle<SceneObject> handle(object);
        engine->Destroy(object, c.delay);
        engine.RunFrames(c.framesAlive, kFrame);
        EXPECT_TRUE(handle.Alive());
        engine.RunFrames(1, kFrame);
        EXPECT_FALSE(handle.Alive());
        EXPECT_FALSE(child.Alive());
    }
}

TEST(DelayedDestroyTest, PausedTimeHoldsItAndAnObjectGoneMeanwhileIsForgotten) {
    TestEngine engine;
    SceneObject& held = engine->CreateObject("Held");
    Handle<SceneObject> heldHandle(held);
    SceneObject& early = engine->CreateObject("Early");
    engine->Destroy(held, 0.5f);
    engine->Destroy(early, 0.5f);
    // The immediate request overtakes the delayed one, which later falls due for an object that no
    // longer exists.
    engine->Destroy(early);
    engine->Time().SetTimeScale(0);
    engine.RunFrames(10, kFrame);
    EXPECT_TRUE(heldHandle.Alive());
    engine->Time().SetTimeScale(1);
    // Ten paused frames added nothing to the wait, so the full 0.5 s is still needed: two frames.
    engine.RunFrames(2, kFrame);
    EXPECT_FALSE(heldHandle.Alive());
    EXPECT_EQ(engine->Find("Early", true), nullptr);
}

}  // namespace
}  // namespace platform
