/*
 * Runs small coroutines on a test engine and checks on which frame they resume and how they end:
 * with a value, an error or a cancellation. A task runs at once up to its first wait, and the
 * engine's frames resume it from there. The coroutines report through pointers or through the
 * task's result. Time-based expectations follow from a step of 0.02 s per frame, so one second is
 * 50 frames.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/tasks/FrameAwaiters.h"
#include "platform/tasks/Task.h"

namespace platform {
namespace {

// Sets a flag when a coroutine frame is destroyed, to see that a canceled task's locals go.
struct Sentinel {
    explicit Sentinel(bool* flag) : flag_(flag) {}
    ~Sentinel() { *flag_ = true; }
    // Not owned: the flag has to outlive the coroutine frame, which may be destroyed as late as
    // the engine's shutdown.
    bool* flag_;
};

Task<> WaitThenNote(double seconds, int* resumedAtFrame) {
    co_await Delay(seconds);
    *resumedAtFrame = Engine::Current().Time().FrameCount();
}

TEST(TaskTest, DelayResumesOnTheRightFrameForTheTimeScale) {
    struct Case {
        float scale;
        int expectedFrame;
    };
    // 1.5 s at dt = 0.02: 75 frames at scale 1, 25 at scale 3.
    for (const Case c : {Case{1, 75}, Case{3, 25}}) {
        SCOPED_TRACE(c.scale);
        TestEngine engine;
        engine->Time().SetTimeScale(c.scale);
        int resumed = -1;
        auto task = WaitThenNote(1.5, &resumed);
        // Stops one frame short: 74 frames at scale 1 make 1.48 s, so the delay must still be
        // pending. The single frame after it must end the wait, so resuming one frame early or
        // late fails.
        engine.RunFrames(c.expectedFrame - 1);
        EXPECT_EQ(resumed, -1);
        EXPECT_FALSE(task.IsCompleted());
        engine->RunFrame(0.02f);
        EXPECT_EQ(resumed, c.expectedFrame);
        EXPECT_TRUE(task.IsCompletedSuccessfully());
    }
}

TEST(TaskTest, DelayStartedMidGameCountsFromTheFrameOfTheAwait) {
    TestEngine engine;
    engine.RunFrames(10);
    int resumed = -1;
    auto task = WaitThenNote(1.5, &resumed);
    engine.RunFrames(80);
    // The wait begins at frame 10 and takes 75 frames. The run goes on to frame 90, so a late
    // resume would show as a wrong number.
    EXPECT_EQ(resumed, 85);
}

Task<> WaitUnscaled(double seconds, int* resumedAtFrame) {
    co_await DelayUnscaled(seconds);
    *resumedAtFrame = Engine::Current().Time().FrameCount();
}

TEST(TaskTest, UnscaledDelayIgnoresTheTimeScaleAndPauses) {
    TestEngine engine;
    // Game time stands still, while 0.1 s of unscaled time passes in 5 frames of 0.02 s.
    engine->Time().SetTimeScale(0);
    int scaled = -1;
    int unscaled = -1;
    auto a = WaitThenNote(0.1, &scaled);
    auto b = WaitUnscaled(0.1, &unscaled);
    engine.RunFrames(20);
    EXPECT_EQ(unscaled, 5);
    EXPECT_EQ(scaled, -1);  // paused game time never ends a scaled delay
}

Task<> CountFrames(std::vector<int>* frames, int count) {
    for (int i = 0; i < count; ++i) {
        co_await NextFrame();
        frames->push_back(Engine::Current().Time().FrameCount());
    }
}

TEST(TaskTest, NextFrameResumesOncePerFrameAfterTheUpdatePass) {
    TestEngine engine;
    std::vector<int> frames;
    auto task = CountFrames(&frames, 3);
    EXPECT_TRUE(frames.empty());  // runs to its first suspension at once
    engine.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(task.IsCompleted());
}

class Flow : public Component {
public:
    Flow(bool* reachedEnd, bool* localsGone) : reachedEnd_(reachedEnd), localsGone_(localsGone) {}

    // Uses the component's members after the wait, so resuming it once the component is gone would
    // touch a dead object. Binding the task to the component, as the test does, prevents that.
    Task<> Run() {
        Sentinel sentinel(localsGone_);
        co_await Delay(1.5);
        *reachedEnd_ = true;
    }

private:
    bool* reachedEnd_;
    bool* localsGone_;
};

TEST(TaskTest, AnOwnerDestroyedMidWaitStopsItsTask) {
    TestEngine engine;
    bool reachedEnd = false;
    bool localsGone = false;
    SceneObject& object = engine->CreateObject("Flow");
    Flow& flow = object.AddComponent<Flow>(&reachedEnd, &localsGone);
    auto task = flow.Run().BindTo(flow);
    // Only 0.2 s of the 1.5 s have passed, so the owner goes in the middle of the wait. The 100
    // frames further down would be enough to finish it.
    engine.RunFrames(10);
    engine->Destroy(object);
    engine.RunFrames(1);  // destroyed at the end of this frame; the task goes with it
    EXPECT_TRUE(localsGone);
    engine.RunFrames(100);
    EXPECT_TRUE(localsGone);
    EXPECT_FALSE(reachedEnd);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error), 0u);
}

Task<> Child(bool* reached, bool* gone) {
    Sentinel sentinel(gone);
    co_await Delay(1);
    *reached = true;
}

Task<> Parent(bool* childReached, bool* childGone, bool* parentReached) {
    co_await Child(childReached, childGone);
    *parentReached = true;
}

TEST(TaskTest, TasksAwaitedByAnOwnedTaskStopWithTheOwner) {
    TestEngine engine;
    SceneObject& owner = engine->CreateObject("Owner");
    bool childReached = false, childGone = false, parentReached = false;
    // Only the parent is bound; the child is reached through the await. At frame 5 its one-second
    // delay has 45 frames left.
    auto task = Parent(&childReached, &childGone, &parentReached).BindTo(owner);
    engine.RunFrames(5);
    engine->DestroyImmediate(owner);
    engine.RunFrames(100);
    EXPECT_TRUE(childGone);
    EXPECT_FALSE(childReached);
    EXPECT_FALSE(parentReached);
    EXPECT_TRUE(task.IsCanceled());
}

Task<> Throws() {
    // Without this wait the task would fail inside the call, before the test could forget it or
    // let the loop run.
    co_await NextFrame();
    throw InvalidOperationException("inside the task");
}

TEST(TaskTest, AnExceptionInAForgottenTaskIsLoggedAndTheLoopGoesOn) {
    TestEngine engine;
    std::vector<int> frames;
    Throws().Forget();
    auto counter = CountFrames(&frames, 3);
    engine.RunFrames(4);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "inside the task"), 1u);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

// Two tasks fail alike. Asking for the result counts as looking and rethrows the error, while the
// other handle is dropped unread at the end of the block and logs it. Dropping the observed handle
// afterwards must add no second line, so the count stays at 1.
TEST(TaskTest, AnExceptionKeptInAHandleIsLoggedOnlyIfNobodyLooks) {
    TestEngine engine;
    auto observed = Throws();
    {
        auto ignored = Throws();
        engine.RunFrames(2);
        EXPECT_TRUE(observed.IsFaulted());
        EXPECT_THROW(observed.Result(), InvalidOperationException);
    }
    observed = {};
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "inside the task"), 1u);
}

// With 0 frames the loop is skipped and the task is complete when the call returns.
Task<int> Answer(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return 42;
}

Task<std::string> Describe() {
    const int value = co_await Answer(2);
    const int again = co_await Answer(0);  // already complete: no suspension
    co_return std::to_string(value + again);
}

Task<int> Rethrows() {
    try {
        co_await Throws();
    } catch (const InvalidOperationException& error) {
        // Returns the message length, so the test can tell that the original error arrived and not
        // merely one of the same type.
        co_return static_cast<int>(error.Message().size());
    }
    co_return -1;
}

TEST(TaskTest, AwaitingAnotherTaskGivesItsValueOrItsError) {
    TestEngine engine;
    auto text = Describe();
    auto caught = Rethrows();
    engine.RunFrames(3);
    ASSERT_TRUE(text.IsCompletedSuccessfully());
    // Answer gives 42 both times, so the text is 42 + 42 = 84, ready after the two frames of the
    // first await.
    EXPECT_EQ(text.Result(), "84");
    EXPECT_EQ(caught.Result(), static_cast<int>(std::string("inside the task").size()));
    // An error caught by the awaiting task has been seen, so it must not be logged as well.
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error), 0u);
}

Task<> WaitForFlag(const bool* flag, int* resumedAtFrame) {
    co_await WaitUntil([flag] { return *flag; });
    *resumedAtFrame = Engine::Current().Time().FrameCount();
}

Task<int> WaitForThrow() {
    try {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
    } catch (const std::runtime_error&) {
        co_return 1;
    }
    co_return 0;
}

TEST(TaskTest, WaitUntilChecksEachFrameAndPassesConditionErrorsOn) {
    TestEngine engine;
    bool flag = false;
    int resumed = -1;
    auto task = WaitForFlag(&flag, &resumed);
    engine.RunFrames(3);
    // Changed between frames 3 and 4, so frame 4 is the first whose check can see it.
    flag = true;
    engine.RunFrames(1);
    EXPECT_EQ(resumed, 4);

    int immediate = -1;
    auto already = WaitForFlag(&flag, &immediate);  // holds already: no suspension
    EXPECT_EQ(immediate, 4);
    auto throwing = WaitForThrow();
    engine.RunFrames(1);
    EXPECT_EQ(throwing.Result(), 1);
}

// The handle is taken by value, so this coroutine and the test hold two handles to one task, and
// canceling through either is seen by both.
Task<int> AwaitCanceled(Task<int> inner) {
    try {
        co_return co_await inner;
    } catch (const OperationCanceledException&) {
        co_return -1;
    }
}

TEST(TaskTest, ExplicitCancelStopsATaskAndItsAwaiterSeesTheCancellation) {
    TestEngine engine;
    auto inner = Answer(10);
    auto outer = AwaitCanceled(inner);
    engine.RunFrames(2);
    // Answer still needs 8 of its 10 frames, and just 2 more are run, so the -1 can come only from
    // the cancellation.
    inner.Cancel();
    engine.RunFrames(2);
    EXPECT_TRUE(inner.IsCanceled());
    EXPECT_EQ(outer.Result(), -1);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error), 0u);
}

TEST(TaskTest, ShutdownDestroysSuspendedTasks) {
    // Declared outside the block, because the sentinels write to it while the engine shuts down.
    bool gone = false;
    bool reached = false;
    {
        TestEngine engine;
        // No handle is kept, so nothing but the engine can end this task. Both children wait for
        // 50 frames and only 2 are run.
        Child(&reached, &gone).Forget();
        auto parent = Parent(&reached, &gone, &reached);
        engine.RunFrames(2);
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(reached);
}

TEST(TaskTest, AwaitersNeedARunningEngine) {
    ScopedConsoleCapture console;
    // The null pointer is never used: with no engine the first await throws, before anything is
    // pushed, and the error is kept in the task.
    auto task = CountFrames(nullptr, 1);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), InvalidOperationException);
}

}  // namespace
}  // namespace platform
