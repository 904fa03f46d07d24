/*
 * Runs tweens and sequences in a TestEngine frame by frame and checks the values they write, the
 * callbacks they fire and what the TweenRunner still holds afterwards. The expected numbers follow
 * from frame count times frame time. RunToast replays one timeline for the first two tests, with
 * an optional kill in the middle. The last test puts the same timeline on a pooled object that
 * ends itself through its own callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/SpawnedObjectPool.h"
#include "platform/engine/TestEngine.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

constexpr float kFrame = 0.1f;

// The toast timeline: fade in over 1 s, fade out from 3 s to 4 s, a callback at 4.1 s; alpha and the
// callback's frame recorded at every frame.
struct ToastRun {
    std::vector<float> alphas;
    int callbackFrame = -1;
    bool completed = false;
};

// Frames count from 1, so entry n - 1 of alphas belongs to frame n, and the default killAtFrame of
// -1 matches none. The kill comes before the engine step of its frame: with killAtFrame 21 the
// sequence has had 20 steps, about 2 s.
ToastRun RunToast(int frames, int killAtFrame = -1, bool killCompletes = false) {
    TestEngine engine;
    auto& group = engine->CreateObject("PopMsgItem").AddComponent<ui::CanvasGroup>();
    group.SetAlpha(0);
    ToastRun run;
    int frame = 0;
    auto sequence = NewSequence(*engine);
    sequence->Append(Fade(group, 1, 1));
    sequence->Insert(3, Fade(group, 0, 1));
    // Captures frame by reference, and the loop below reuses that same variable, so the callback
    // records the frame that is running when it fires.
    sequence->InsertCallback(4.1f, [&] { run.callbackFrame = frame; });
    sequence->OnComplete([&] { run.completed = true; });
    for (frame = 1; frame <= frames; ++frame) {
        if (frame == killAtFrame) sequence->Kill(killCompletes);
        engine->RunFrame(kFrame);
        run.alphas.push_back(group.Alpha());
    }
    return run;
}

TEST(TweensTest, ASequenceGivesTheSameValuesAtEveryFrameForAFixedFrameTime) {
    const ToastRun first = RunToast(50);
    const ToastRun second = RunToast(50);
    EXPECT_EQ(first.alphas, second.alphas);

    // Frame n has moved the sequence by n frames of 0.1 s, each step by the default easing.
    float elapsed = 0;
    // Frame 5 is at about 0.5 s and expects the eased half of the fade in; frame 35 is at about
    // 3.5 s and expects 1 minus that same value; between the fades the alpha holds at 1.
    for (int n = 1; n <= 50; ++n) {
        elapsed += kFrame;
        float expected = 1;
        if (elapsed < 1) expected = Evaluate(kDefaultEase, elapsed / 1);
        if (elapsed >= 3) expected = elapsed >= 4 ? 0 : 1 - Evaluate(kDefaultEase, elapsed - 3);
        EXPECT_NEAR(first.alphas[static_cast<size_t>(n - 1)], expected, 1e-5f) << "frame " << n;
    }
    EXPECT_EQ(first.alphas[19], 1.0f);   // 2 s: fully shown
    EXPECT_EQ(first.alphas[44], 0.0f);   // the fade out ends exactly at 0
    EXPECT_EQ(first.callbackFrame, 41);  // the first frame at or after 4.1 s
    EXPECT_TRUE(first.completed);
}

TEST(TweensTest, KillingASequenceStopsItOrCompletesIt) {
    // At the kill the sequence is about 2 s in, between the two fades, so the alpha stays at 1 and
    // callbackFrame keeps its initial -1.
    const ToastRun stopped = RunToast(50, 21);
    EXPECT_EQ(stopped.alphas.back(), 1.0f);  // never faded out
    EXPECT_EQ(stopped.callbackFrame, -1);
    EXPECT_FALSE(stopped.completed);

    // Thirty frames reach only about 3 s, short of the callback's 4.1 s, so a callback at frame 21
    // can come only from the completing kill.
    const ToastRun finished = RunToast(30, 21, true);
    EXPECT_EQ(finished.alphas[20], 0.0f);  // jumped to the end
    EXPECT_EQ(finished.callbackFrame, 21);
    EXPECT_TRUE(finished.completed);
}

TEST(TweensTest, SliderValueTweenStepsAreExact) {
    TestEngine engine;
    auto& bar = engine->CreateObject("Bar_Hp").AddComponent<ui::Slider>();
    bar.SetMaxValue(1000);
    bar.SetValue(1000);
    std::vector<float> heard;
    bar.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    auto tween = SliderValue(bar, 250, 1);
    tween->SetEase(Ease::Linear);
    std::vector<float> expected;
    double elapsed = 0;
    for (int i = 0; i < 12; ++i) {
        // 0.125 is exact in binary, so eight steps sum to exactly 1 and the values can be compared
        // without tolerance; the first is 1000 - 750 * 0.125 = 906.25.
        engine->RunFrame(0.125f);
        elapsed += 0.125f;
        expected.push_back(elapsed >= 1 ? 250.0f
                                        : 1000.0f + (250.0f - 1000.0f) * static_cast<float>(elapsed));
        EXPECT_EQ(bar.Value(), expected.back()) << i;
    }
    // Twelve frames run but eight change the value; the four after the end must raise no event.
    EXPECT_EQ(heard, std::vector<float>(expected.begin(), expected.begin() + 8));
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(TweenRunner::Of(*engine).ActiveCount(), 0u);
}

TEST(TweensTest, IntegerTweensRoundAndEndOnTheirValue) {
    TestEngine engine;
    int32_t battleScore = 100;
    auto tween = ToInt(
        *engine, [&] { return battleScore; }, [&](const int32_t& v) { battleScore = v; }, 1100, 1.2f);
    std::vector<int32_t> seen;
    for (int i = 0; i < 15; ++i) {
        engine->RunFrame(0.1f);
        seen.push_back(battleScore);
    }
    // The tween covers 1000 points, so the first frame adds the eased share at 0.1 / 1.2, about
    // 0.083 of the duration, rounded to the nearest integer.
    EXPECT_EQ(seen.front(),
              100 + static_cast<int32_t>(std::lround(1000 * Evaluate(kDefaultEase, 0.1f / 1.2f))));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1100);
}

TEST(TweensTest, ATweenReadsItsStartValueWhenItsDelayEnds) {
    TestEngine engine;
    SceneObject& side = engine->CreateObject("MonsterOri");
    side.GetTransform().SetLocalPosition({20, 1, 0});
    bool done = false;
    auto move = LocalMoveX(side, 0, 5);
    move->SetDelay(1).OnComplete([&] { done = true; });
    side.GetTransform().SetLocalPosition({10, 1, 0});  // moved again before the tween began
    engine.RunFrames(10, 0.1f);                        // the delay
    // x is still the 10 set after the tween was made, so the delay has not brought back the 20 it
    // had at creation.
    EXPECT_EQ(side.GetTransform().LocalPosition().x, 10);
    engine.RunFrames(50, 0.1f);
    EXPECT_EQ(side.GetTransform().LocalPosition(), (Vector3{0, 1, 0}));
    EXPECT_TRUE(done);
}

TEST(TweensTest, TweensOfDestroyedObjectsAreDroppedQuietly) {
    TestEngine engine;
    SceneObject& role = engine->CreateObject("Archer");
    auto& sprite = role.AddComponent<SpriteRenderer>();
    auto fade = Fade(sprite, 0, 1);
    bool done = false;
    fade->OnComplete([&] { done = true; });
    engine.RunFrames(2);
    engine->Destroy(role);
    engine.RunFrames(100);
    EXPECT_TRUE(fade->IsKilled());
    EXPECT_FALSE(done);
}

TEST(TweensTest, ShakesFollowTheirSeedAndReturnToTheStart) {
    auto path = [](uint32_t seed) {
        TestEngine engine;
        SceneObject& camera = engine->CreateObject("Main Camera");
        camera.GetTransform().SetLocalPosition({0, 0, -50});
        ShakeTween::Settings settings;
        settings.strength = 0.5f;
        settings.mode = ShakeRandomness::Harmonic;
        settings.seed = seed;
        ShakePosition(camera, 0.5f, settings);
        std::vector<Vector3> positions;
        // Thirty frames of 0.02 s make 0.6 s, past the 0.5 s shake, so the last position is the
        // resting one.
        for (int i = 0; i < 30; ++i) {
            engine->RunFrame(0.02f);
            positions.push_back(camera.GetTransform().LocalPosition());
        }
        return positions;
    };
    const auto first = path(7);
    EXPECT_EQ(first, path(7));
    EXPECT_NE(first, path(8));
    for (const Vector3& at : first) {
        EXPECT_LE(std::hypot(at.x, at.y), 0.5f + 1e-5f);
        EXPECT_EQ(at.z, -50);
    }
    EXPECT_EQ(first.back(), (Vector3{0, 0, -50}));
}

// A pooled toast whose spawn starts its timeline and whose despawn stops it; the timeline's last
// callback returns the toast to its pool, which kills the running sequence from inside its own step.
class PooledToast : public Component, public IPoolNotified {
public:
    SpawnedObjectPool* pool = nullptr;
    std::shared_ptr<Sequence> timeline;
    int despawns = 0;

    void OnSpawned() override {
        auto& group = *GetSceneObject().GetComponent<ui::CanvasGroup>();
        group.SetAlpha(0);
        timeline = NewSequence(GetEngine());
        timeline->Append(Fade(group, 1, 1));
        timeline->Insert(3, Fade(group, 0, 1));
        // Reads pool when it fires, not here, since the test assigns pool only after Spawn has
        // returned.
        timeline->InsertCallback(4.1f, [this] { pool->Despawn(GetSceneObject()); });
    }
    void OnDespawned() override {
        ++despawns;
        if (timeline) timeline->Kill();
    }
};

TEST(TweensTest, ATimelineMayReturnItsOwnObjectToThePool) {
    TestEngine engine;
    SceneObject& prototype = engine->CreateObject("PopMsgItem");
    prototype.AddComponent<ui::CanvasGroup>();
    prototype.AddComponent<PooledToast>();
    prototype.SetActive(false);
    auto& pool = engine->CreateObject("msgPools").AddComponent<SpawnedObjectPool>();
    pool.SetTemplate(prototype);

    for (int round = 0; round < 2; ++round) {
        SceneObject& toast = pool.Spawn(nullptr);
        auto& item = *toast.GetComponent<PooledToast>();
        item.pool = &pool;
        // Forty frames reach 4.0 s, just before the callback at 4.1 s, and the next two pass it.
        engine.RunFrames(40, 0.1f);
        EXPECT_TRUE(pool.IsSpawned(toast)) << round;
        engine.RunFrames(2, 0.1f);
        EXPECT_FALSE(pool.IsSpawned(toast)) << round;
        // Reaches 2 in the second round only if the pool hands back the same component instance.
        EXPECT_EQ(item.despawns, round + 1);
        EXPECT_TRUE(item.timeline->IsKilled());
    }
    EXPECT_EQ(TweenRunner::Of(*engine).ActiveCount(), 0u);
}

}  // namespace
}  // namespace platform::tween
