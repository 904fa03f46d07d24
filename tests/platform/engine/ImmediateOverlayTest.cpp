/*
 * Covers three small engine services: the smoothed frame time, the overlay of text labels and the
 * random numbers. Overlay painters are callbacks run in each frame's pass; the labels they draw
 * replace those of the pass before and can be read back once the frame has ended.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/ImmediateOverlay.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

TEST(FrameClockTest, SmoothedDeltaFollowsTheFrameTimeAndReadsASteadyOneExactly) {
    TestEngine engine;
    const FrameClock& clock = engine->Time();
    engine->RunFrame(0.02f);
    EXPECT_FLOAT_EQ(clock.SmoothDeltaTime(), 0.02f);
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(clock.SmoothDeltaTime(), 0.02f);
    // From 0.02 towards 0.12 by a fifth: 0.02 + 0.1 / 5 = 0.04.
    engine->RunFrame(0.12f);  // a slow frame moves it a fifth of the way
    EXPECT_FLOAT_EQ(clock.SmoothDeltaTime(), 0.04f);
    engine->Time().SetTimeScale(2);
    // At scale 2 a frame of 0.02 s is 0.04 s of game time, so the value has to stay at 0.04;
    // smoothing the unscaled time would let it sink to 0.02.
    engine.RunFrames(200, 0.02f);
    EXPECT_NEAR(clock.SmoothDeltaTime(), 0.04f, 1e-6f);  // game time, like the delta
}

TEST(ImmediateOverlayTest, PaintersDrawEachPassAnewInOrder) {
    TestEngine engine;
    ImmediateOverlay& overlay = ImmediateOverlay::Of(*engine);
    int frame = 0;
    ImmediateOverlay::Token late = 0;
    overlay.AddPainter([&](ImmediateOverlay& o) {
        o.Label({1, 2, 3, 4}, "frame " + std::to_string(frame), 12);
    });
    // Each pass swaps the late painter for a new one before its turn comes, so "late" does not
    // appear as long as this painter is there.
    const ImmediateOverlay::Token second = overlay.AddPainter([&](ImmediateOverlay& o) {
        o.Label({0, 0, 10, 10}, "second", 20);
        // Removing a later painter stops it at once; one added now paints from the next pass.
        if (late != 0) overlay.RemovePainter(late);
        late = overlay.AddPainter([](ImmediateOverlay& o2) { o2.Label({}, "late", 1); });
    });
    // Sits between the second painter and the late one, so the late label in the third pass also
    // shows that an exception does not stop the painters after it.
    overlay.AddPainter([](ImmediateOverlay&) { throw std::runtime_error("broken painter"); });

    ++frame;
    engine->RunFrame(0.02f);
    ASSERT_EQ(overlay.Labels().size(), 2u);
    EXPECT_EQ(overlay.Labels()[0].text, "frame 1");
    EXPECT_EQ(overlay.Labels()[0].box, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(overlay.Labels()[1].fontSize, 20);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "broken painter"), 1u);

    ++frame;
    engine->RunFrame(0.02f);
    std::vector<std::string> texts;
    for (const auto& label : overlay.Labels()) texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"frame 2", "second"}));

    EXPECT_TRUE(overlay.RemovePainter(second));
    // Drawn between passes, so the label is dropped with a warning and is not kept for the next
    // pass.
    overlay.Label({}, "outside", 1);
    engine->RunFrame(0.02f);
    EXPECT_EQ(overlay.Labels().size(), 2u);  // "frame 3" and the last "late"
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Warning, "outside"), 1u);
}

TEST(RandomTest, RangesStayInBoundsAndOneSeedGivesOneSequence) {
    TestEngine engine;
    Random& random = Random::Of(*engine);
    auto draws = [&] {
        random.InitState(2026);
        std::vector<int32_t> values;
        // The upper bound of the integer range is exclusive: the seven values -3 to 3 can come up,
        // and value + 3 turns them into the indexes 0 to 6 of seen.
        for (int i = 0; i < 1000; ++i) values.push_back(random.Range(-3, 4));
        return values;
    };
    const std::vector<int32_t> first = draws();
    EXPECT_EQ(first, draws());
    std::vector<int> seen(7);
    for (int32_t value : first) {
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        ++seen[value + 3];
    }
    for (int count : seen) EXPECT_GT(count, 0);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed range gives its first argument and does not fail.
    EXPECT_EQ(random.Range(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        // The float range may return its upper bound, unlike the integer one.
        const float value = random.Range(0.5f, 1.5f);
        ASSERT_GE(value, 0.5f);
        ASSERT_LE(value, 1.5f);
    }
}

}  // namespace
}  // namespace platform
