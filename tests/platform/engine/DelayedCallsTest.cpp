/*
 * Drives a component that records which method ran in which frame, then compares those records
 * with what Invoke and InvokeRepeating were asked for. Frames have a fixed length of a quarter
 * second, so a delay in seconds translates into an exact frame number. The record is a global
 * shared by all tests here, so it has to be emptied before each measurement. The component type
 * must be registered before a method can be called by name; a second type stays unregistered to
 * show the refusal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/TypeBuilder.h"

// Calls of component methods by name on later frames: their timing on the frame clock, cancelling,
// the pending queries, and the names that are refused.

namespace platform {
namespace {

// Each call: the method's name and the frame it ran in.
std::vector<std::pair<std::string, int32_t>> g_calls;

// The recording component. Methods that must not run by name note "never", so a wrong call would
// leave an entry in the record and fail the check that it is empty.
class Chime : public Component {
public:
    void Tick() { Note("Tick"); }
    void Tock() { Note("Tock"); }
    // Cancels another pending call from inside a delayed call, so the list of pending calls
    // changes while the engine is running them.
    void Hush() {
        Note("Hush");
        CancelInvoke("Tock");
    }
    void Fail() { throw std::runtime_error("the chime is cracked"); }
    void WithArgument(int32_t) { Note("never"); }
    void Unregistered() { Note("never"); }
    // Asks for a call from inside a frame.
    std::function<void(Chime&)> onFrame;

protected:
    void OnFrame() override {
        if (onFrame) onFrame(*this);
    }

private:
    void Note(const char* name) { g_calls.emplace_back(name, GetEngine().Time().FrameCount()); }
};

// Has a public Tick just like Chime but is not passed to TypeBuilder, so the same name that works
// on Chime is refused here.
class Silent : public Component {
public:
    void Tick() { g_calls.emplace_back("never", 0); }
};

// The registry is one instance for the whole process while the fixture is built anew for each
// test, hence the once_flag. WithArgument is registered on purpose and Unregistered is left out:
// the first shows that registration alone is not enough, the second that a public method alone is
// not enough either.
void RegisterChime() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& module = TypeRegistry::Instance().GetOrAddModule("EngineDelayedCallTests");
        TypeBuilder<Chime>::Class(module, "EngineTests.Chime")
            .Method(PLATFORM_MEMBER(Chime, Tick))
            .Method(PLATFORM_MEMBER(Chime, Tock))
            .Method(PLATFORM_MEMBER(Chime, Hush))
            .Method(PLATFORM_MEMBER(Chime, Fail))
            .Method(PLATFORM_MEMBER(Chime, WithArgument))
            .Done();
    });
}

class DelayedCallsTest : public ::testing::Test {
protected:
    // SetUp runs after the fixture's members are built, so in the first test to run chime is
    // created before its type is registered. What the tests depend on is that registration comes
    // before the first Invoke.
    void SetUp() override {
        RegisterChime();
        g_calls.clear();
    }
    std::vector<int32_t> FramesOf(const std::string& name) const {
        std::vector<int32_t> frames;
        for (const auto& [called, frame] : g_calls) {
            if (called == name) frames.push_back(frame);
        }
        return frames;
    }
    TestEngine engine;
    Chime& chime = engine->CreateObject("Chime").AddComponent<Chime>();
};

// Each case uses its own component, and the frames are counted from the moment of asking. A call
// runs in the first frame whose game time reaches the due time: a delay of 1 at 0.25 s a frame
// falls due in frame 4, and at half the time scale each frame adds 0.125 s, which makes it frame
// 8. Repeats are counted from the due time and not from the frame that ran them: with delay 0 and
// interval 1 the calls fall due at 0, 1 and 2 s and run in frames 1, 4 and 8, not 1, 5 and 9.
TEST_F(DelayedCallsTest, CallsRunOnTheFramesTheirGameTimeFallsDue) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Chime&)> ask;
        float timeScale;
        std::vector<int32_t> frames;  // of Tick, counted from the asking, over 9 frames of a quarter second
        bool pendingAfter;
    };
    const Case cases[] = {
        {"once after a second", [](Chime& c) { c.Invoke("Tick", 1); }, 1, {4}, false},
        {"once at once: the next frame", [](Chime& c) { c.Invoke("Tick", 0); }, 1, {1}, false},
        {"a negative or NaN delay counts as none",
         [](Chime& c) {
             // Both requests for the same name stay pending side by side; the second does not
             // replace the first, so Tick is expected twice in frame 1.
             c.Invoke("Tick", -3);
             c.Invoke("Tick", kNaN);
         },
         1,
         {1, 1},
         false},
        {"every second from now", [](Chime& c) { c.InvokeRepeating("Tick", 0, 1); }, 1, {1, 4, 8}, true},
        {"every quarter from half a second",
         [](Chime& c) { c.InvokeRepeating("Tick", 0.5f, 0.25f); },
         1,
         {2, 3, 4, 5, 6, 7, 8, 9},
         true},
        {"an interval shorter than a frame runs once a frame",
         [](Chime& c) { c.InvokeRepeating("Tick", 0, 0.1f); },
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         true},
        {"half the time scale doubles the wait", [](Chime& c) { c.Invoke("Tick", 1); }, 0.5f, {8}, false},
        {"a time scale of 0 holds the call",
         [](Chime& c) { c.InvokeRepeating("Tick", 0.5f, 0.25f); },
         0,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        Chime& fresh = engine->CreateObject(c.what).AddComponent<Chime>();
        engine->Time().SetTimeScale(c.timeScale);
        const int32_t asked = engine->Time().FrameCount();
        c.ask(fresh);
        EXPECT_TRUE(g_calls.empty());  // never within the asking
        engine.RunFrames(9, 0.25f);
        std::vector<int32_t> frames = FramesOf("Tick");
        // The engine is shared by the cases and its frame count keeps rising, so the absolute
        // frames are made relative to the asking before they are compared.
        for (int32_t& frame : frames) frame -= asked;
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(fresh.IsInvoking("Tick"), c.pendingAfter);
        EXPECT_EQ(fresh.IsInvoking(), c.pendingAfter);
        // A repeating call left pending would go on ticking through the following cases and add
        // its frames to theirs.
        fresh.CancelInvoke();
    }
}

TEST_F(DelayedCallsTest, PendingCallsAreCancelledByNameOrAllAndDroppedWithTheirComponent) {
    chime.InvokeRepeating("Tick", 0, 0.25f);
    // Tock would fall due in frame 8 (2 s at 0.25 s a frame), but Hush runs in frame 4 and cancels
    // it, so twelve frames are enough to show that it never comes.
    chime.Invoke("Tock", 2);
    chime.Invoke("Hush", 1);  // cancels the Tock
    EXPECT_TRUE(chime.IsInvoking());
    EXPECT_TRUE(chime.IsInvoking("Tock"));
    EXPECT_FALSE(chime.IsInvoking("Tack"));
    engine.RunFrames(12, 0.25f);
    EXPECT_EQ(FramesOf("Tick").size(), 12u);
    EXPECT_EQ(FramesOf("Hush"), std::vector<int32_t>{4});
    EXPECT_TRUE(FramesOf("Tock").empty());
    EXPECT_FALSE(chime.IsInvoking("Hush"));  // a call that ran once is no longer pending
    EXPECT_TRUE(chime.IsInvoking("Tick"));   // a repeating one stays

    chime.CancelInvoke("Tick");
    EXPECT_FALSE(chime.IsInvoking());
    // Even a call without delay waits for a frame, so a cancel made before the next frame still
    // catches it.
    chime.Invoke("Tock", 0);
    chime.CancelInvoke();
    engine.RunFrames(2, 0.25f);
    EXPECT_EQ(FramesOf("Tick").size(), 12u);
    EXPECT_TRUE(FramesOf("Tock").empty());

    // A call asked for during a frame waits for the next one; a destroyed component's calls are dropped.
    Chime& other = engine->CreateObject("Other").AddComponent<Chime>();
    // The check for pending calls keeps the requests from piling up, as OnFrame would otherwise
    // ask for another Tock in every frame.
    other.onFrame = [](Chime& self) {
        if (!self.IsInvoking()) self.Invoke("Tock", 0);
    };
    chime.InvokeRepeating("Tick", 0, 0.25f);
    engine.RunFrames(1, 0.25f);
    // The frame that has just run, in which Tock was asked for. It must be absent from that
    // frame's record and appear in first + 1.
    const int32_t first = engine->Time().FrameCount();
    EXPECT_TRUE(FramesOf("Tock").empty());
    engine.RunFrames(1, 0.25f);
    EXPECT_EQ(FramesOf("Tock"), std::vector<int32_t>{first + 1});
    other.onFrame = nullptr;
    engine->Destroy(chime);  // at the end of the next frame, which still calls it
    engine.RunFrames(3, 0.25f);
    // Destroy is called after frame first + 1, so first + 2 is the last frame in which chime still
    // ticks. Three frames are run, and the two after it must add nothing. The chime reference no
    // longer names a live component from there on.
    EXPECT_EQ(FramesOf("Tick").back(), first + 2);
}

// A refused request is logged once and leaves nothing pending. Names are refused for want of a
// registered method without parameters, and intervals when they are zero, negative, NaN or
// infinite; the last two share the "is not above 0" wording.
TEST_F(DelayedCallsTest, OnlyRegisteredParameterlessMethodsAreCalledAndOthersAreRefusedWithALogLine) {
    Silent& silent = engine->CreateObject("Silent").AddComponent<Silent>();
    struct Case {
        const char* what;
        std::function<void()> ask;
        const char* logged;
    };
    const Case cases[] = {
        {"an unknown name", [&] { chime.Invoke("Missing", 0); }, "has no method 'Missing'"},
        {"a method with a parameter", [&] { chime.InvokeRepeating("WithArgument", 0, 1); },
         "has no method 'WithArgument'"},
        {"a method not registered", [&] { chime.Invoke("Unregistered", 0); }, "has no method 'Unregistered'"},
        {"a life-cycle step", [&] { chime.Invoke("OnFrame", 0); }, "has no method 'OnFrame'"},
        {"a component of an unregistered type", [&] { silent.Invoke("Tick", 0); }, "has no method 'Tick'"},
        {"a zero interval", [&] { chime.InvokeRepeating("Tick", 0, 0); }, "is not above 0"},
        {"a negative interval", [&] { chime.InvokeRepeating("Tick", 0, -1); }, "is not above 0"},
        {"a NaN interval", [&] { chime.InvokeRepeating("Tick", 0, std::numeric_limits<float>::quiet_NaN()); },
         "is not above 0"},
        {"an endless interval",
         [&] { chime.InvokeRepeating("Tick", 0, std::numeric_limits<float>::infinity()); }, "is not above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same text, so lines kept from an earlier case would spoil the
        // count of one.
        Console::ClearCaptured();
        c.ask();
        EXPECT_EQ(Console::CountCaptured(LogLevel::Error, c.logged), 1u);
        EXPECT_FALSE(chime.IsInvoking());
        EXPECT_FALSE(silent.IsInvoking());
    }
    engine.RunFrames(2, 0.25f);
    EXPECT_TRUE(g_calls.empty());

    // A method that raises is logged; the calls after it still run.
    Console::ClearCaptured();
    // Fail is asked for first and both calls are due in the same frame, so the recorded Tick shows
    // that the exception did not end the round of calls.
    chime.Invoke("Fail", 0);
    chime.Invoke("Tick", 0);
    engine.RunFrames(1, 0.25f);
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "the chime is cracked"), 1u);
    EXPECT_EQ(FramesOf("Tick").size(), 1u);
}

}  // namespace
}  // namespace platform
