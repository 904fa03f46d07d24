/*
 * Runs the engine's frame loop by hand and in real-time mode, checking what happens in a frame and
 * in which order. Posted work comes first, then the inserted steps and component callbacks by
 * phase, and scene loads asked for during the frame come at its end. Exceptions are logged at each
 * of these places and do not stop the frame. Only one engine may exist at a time, so each test
 * must let its own go before the next one starts.
 */
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

TEST(FrameLoopTest, ClockCountsFramesAndScaledAndUnscaledTime) {
    TestEngine engine;
    engine.RunFrames(10, 0.02f);
    engine->Time().SetTimeScale(3);
    engine.RunFrames(10, 0.02f);
    const FrameClock& clock = engine->Time();
    EXPECT_EQ(clock.FrameCount(), 20);
    EXPECT_NEAR(clock.UnscaledTime(), 0.4, 1e-6);
    // Ten frames of 0.02 s at scale 1 give 0.2, and ten more at scale 3 give 0.6. The change of
    // scale does not touch time already counted.
    EXPECT_NEAR(clock.Time(), 0.2 + 0.6, 1e-6);
    EXPECT_NEAR(clock.DeltaTime(), 0.06f, 1e-6);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.02f);
    engine->Time().SetTimeScale(0);
    engine->RunFrame(0.02f);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_THROW(engine->Time().SetTimeScale(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(engine->RunFrame(-0.1f), ArgumentOutOfRangeException);
}

TEST(FrameLoopTest, InsertedStepsRunAtTheirPlaceInTheFrame) {
    struct Noter : Component {
        std::vector<std::string>* out = nullptr;

    protected:
        void OnFrame() override { out->push_back("frame"); }
        void OnLateFrame() override { out->push_back("late"); }
    };
    TestEngine engine;
    std::vector<std::string> order;
    engine->CreateObject("A").AddComponent<Noter>().out = &order;
    // The steps are added out of order, EndOfFrame first, so the order seen in the frame comes
    // from the phase and not from the order of adding.
    engine->AddFrameStep(FramePhase::EndOfFrame, "tick", [&] { order.push_back("end"); });
    engine->AddFrameStep(FramePhase::AfterUpdate, "tasks", [&] { order.push_back("after-update"); });
    auto before = engine->AddFrameStep(FramePhase::BeforeUpdate, "early", [&] { order.push_back("before"); });
    // Throws in every frame, yet "end" still follows: a failing step does not keep later phases
    // from running.
    engine->AddFrameStep(FramePhase::AfterLateUpdate, "late-step",
                         [&] { throw InvalidOperationException("x"); });
    engine->Post([&] { order.push_back("posted"); });
    engine->RunFrame(0.02f);
    EXPECT_THAT(order, ElementsAre("posted", "before", "frame", "after-update", "late", "end"));
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "late-step"), 1u);

    order.clear();
    EXPECT_TRUE(engine->Steps().Remove(before));
    engine->RunFrame(0.02f);
    // "posted" is missing because posted work runs once, and "before" because its step was removed
    // by the token that AddFrameStep returned.
    EXPECT_THAT(order, ElementsAre("frame", "after-update", "late", "end"));
}

TEST(FrameLoopTest, WorkPostedFromFourThreadsRunsOnTheLoopThreadInOrderPerThread) {
    TestEngine engine;
    constexpr int kThreads = 4;
    constexpr int kItems = 1000;
    // These plain vectors need no lock because they are written only inside posted work, which
    // runs on the loop thread. The posting threads never touch them; if work ran where it was
    // posted, wrongThread would show it.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> wrongThread{0};
    std::atomic<int> ran{0};
    const std::thread::id loopThread = std::this_thread::get_id();

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kItems; ++i) {
                engine->Post([&, t, i] {
                    if (std::this_thread::get_id() != loopThread || !engine->IsMainThread()) ++wrongThread;
                    seen[t].push_back(i);
                    ++ran;
                });
            }
        });
    }
    // Frames run while the posters are still busy; bounded wait on the condition.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ran.load() < kThreads * kItems && std::chrono::steady_clock::now() < limit)
        engine->RunFrame(0.02f);
    // Joining before the last frame means that nothing can be posted after it, so that frame picks
    // up whatever is left even if the time limit ended the loop above.
    for (auto& poster : posters) poster.join();
    engine->RunFrame(0.02f);

    EXPECT_EQ(ran.load(), kThreads * kItems);
    EXPECT_EQ(wrongThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        // The size is asserted first, as the loop below indexes up to kItems.
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kItems));
        for (int i = 0; i < kItems; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST(FrameLoopTest, WorkPostedDuringAFrameRunsAtTheStartOfTheNext) {
    TestEngine engine;
    int frameOfWork = 0;
    // Posts in frame 1 only. The work reads the frame count when it runs, and 2 shows that the
    // count has already moved on when a frame starts on its posted work.
    engine->AddFrameStep(FramePhase::AfterUpdate, "poster", [&] {
        if (engine->Time().FrameCount() == 1)
            engine->Post([&] { frameOfWork = engine->Time().FrameCount(); });
    });
    engine.RunFrames(3);
    EXPECT_EQ(frameOfWork, 2);
}

TEST(FrameLoopTest, ErrorsOfAnyTypeAtTheFrameEdgesAreLoggedAndTheNextFrameRuns) {
    TestEngine engine;
    // Plain ints are thrown on purpose: they do not derive from std::exception, so a handler for
    // that type alone would let them through.
    engine->Scenes().Register("Broken", [](Engine&) { throw 7; });
    int ran = 0;
    engine->Post([] { throw 1; });
    engine->Post([&] { ++ran; });
    engine->AddFrameStep(FramePhase::BeforeUpdate, "int-thrower", [] { throw 2; });
    engine->AddFrameStep(FramePhase::EndOfFrame, "counter", [&] { ++ran; });
    engine->Scenes().LoadAtEndOfFrame("Broken");
    engine->RunFrame(0.02f);
    // The second posted item and the EndOfFrame counter each add one, so both ran despite the
    // failures before them. The next frame adds only the counter's, which makes 3.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Work posted to the main thread failed"), 1u);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "int-thrower"), 1u);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Broken"), 1u);
    EXPECT_NO_THROW(engine->RunFrame(0.02f));  // not left "inside a frame"
    EXPECT_EQ(ran, 3);
}

TEST(FrameLoopTest, WorkPostedAfterShutdownIsDroppedUnrun) {
    TestEngine engine;
    auto item = std::make_shared<int>(0);
    engine->Shutdown();
    EXPECT_FALSE(engine->Post([item] { ++*item; }));
    EXPECT_EQ(item.use_count(), 1);  // the work was destroyed at once, not kept
}

TEST(FrameLoopTest, RealTimeLoopPacesFramesByTheClockAndStopsOnQuit) {
    // Time stands still unless the code advances it: the wait callback does so by the time it is
    // asked to wait, and the probe does so once for the stall. The pacing is therefore exact and
    // takes no real waiting. Declared before the engine, the clock also outlives it.
    ScopedManualClock clock(1'000);
    TemporaryFolder folder;
    ScopedConsoleCapture console;
    EngineOptions options;
    options.persistentDataPath = folder.Path();
    options.assetsRoot = folder.Path() / "assets";
    std::vector<uint64_t> waits;
    options.waitForNextFrame = [&](uint64_t ms) {
        waits.push_back(ms);
        clock->Advance(ms);
    };
    Engine engine(std::move(options));
    engine.App().SetTargetFrameRate(50);
    std::vector<float> deltas;
    engine.AddFrameStep(FramePhase::EndOfFrame, "probe", [&] {
        deltas.push_back(engine.Time().UnscaledDeltaTime());
        if (engine.Time().FrameCount() == 5) clock->Advance(100);  // a stall
    });
    EXPECT_EQ(engine.Run(8), 8);
    // 50 frames a second make 20 ms each. The 100 ms added at the end of frame 5 show up in frame
    // 6 as 0.1, and the frames after it return to 0.02 without hurrying to catch up.
    EXPECT_THAT(deltas, ElementsAre(0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.1f, 0.02f, 0.02f));
    EXPECT_EQ(waits.size(), 6u);  // no wait right after the stall, none after the last frame

    engine.AddFrameStep(FramePhase::EndOfFrame, "quitter", [&] {
        if (engine.Time().FrameCount() == 10) engine.App().Quit();
    });
    // The frame count carries on from the first Run, so this one covers frames 9 and 10. The frame
    // that asks to quit is still finished and counted.
    EXPECT_EQ(engine.Run(), 2);
    EXPECT_TRUE(engine.App().QuitRequested());
}

TEST(FrameLoopTest, OnlyOneEngineAtATime) {
    TestEngine engine;
    EXPECT_EQ(&Engine::Current(), &engine.Get());
    EngineOptions other;
    // A folder of its own, so the refusal cannot come from two engines sharing one data path.
    other.persistentDataPath = engine.Folder().Path() / "other";
    EXPECT_THROW(Engine{other}, InvalidOperationException);
    engine.Stop();
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

}  // namespace
}  // namespace platform
