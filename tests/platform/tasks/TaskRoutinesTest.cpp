/*
 * Starts routines on components by name and compares the notes they leave with the expected list.
 * Each note carries a frame number relative to the last Restart, so the order of entries and the
 * frame of each resume are checked together. Routines are registered once per process, while the
 * engine and its two components are new for each test. The notes, the base frame and the
 * sentinel's flag are globals shared by all components, so Restart has to run before a case starts
 * anything.
 */
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Console.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/tasks/FrameAwaiters.h"
#include "platform/tasks/TaskRoutines.h"

// Routines started by name on components: their run across frames, stopping by name, with the
// component and from inside, the names that are refused, and failures that leave the others running.

namespace platform {
namespace {

// What the routines did: "<note>@<frame>", frames counted from g_base.
std::vector<std::string> g_ran;
// The engine's frame count at the last Restart. Subtracting it lets each case of a table expect
// frames from 0, although they share one engine.
int32_t g_base = 0;
// Set when the locals of any Blink go, on whichever component, so a test has to know which Blink
// could have set it.
bool g_localsGone = false;

// Lives in the coroutine's frame, so its destructor runs when the routine ends normally and also
// when a suspended frame is destroyed.
struct LocalsSentinel {
    ~LocalsSentinel() { g_localsGone = true; }
};

class Beacon : public Component {
public:
    // Left alone, it notes at frames 0, 1 and 2 and ends at frame 3: the first note comes inside
    // StartCoroutine, and each wait moves the next one a frame on.
    Task<> Blink() {
        LocalsSentinel sentinel;
        for (int i = 0; i < 3; ++i) {
            Note("Blink");
            co_await NextFrame();
        }
        Note("Blink end");
    }
    Task<> Pulse() {
        Note("Pulse");
        co_await NextFrame();
        Note("Pulse end");
    }
    Task<> Quiet() {
        Note("Quiet");
        // This makes the function a coroutine although it never waits, so it is finished when
        // StartCoroutine returns.
        co_return;
    }
    // Stops Blink and itself on its second frame: it still runs on to its next wait, and no further.
    Task<> Halt() {
        Note("Halt");
        co_await NextFrame();
        StopCoroutine("Blink");
        // The frame being stopped is the one executing, so it cannot be destroyed at this point;
        // the note below still appears, and the next wait is where it ends.
        StopCoroutine("Halt");
        Note("Halt stopped");
        co_await NextFrame();
        Note("never");
    }
    Task<> Crack() {
        Note("Crack");
        // The wait moves the failure into the frame loop, away from the caller of StartCoroutine.
        co_await NextFrame();
        throw std::runtime_error("the beacon cracked");
    }
    Task<> Shatter() {
        throw std::runtime_error("the beacon shattered");
        // Never reached, but without it this would be a plain function and the exception would
        // leave the call itself instead of being kept in a task.
        co_return;
    }
    // Called by name (a delayed call or message), but not a routine.
    void Step() { Note("never"); }

    void Note(const char* what) {
        g_ran.push_back(std::string(what) + "@" + std::to_string(GetEngine().Time().FrameCount() - g_base));
    }
};

// A type that registers no routines, and one derived from a type that does.
class Lamp : public Component {
public:
    Task<> Blink() { co_return; }
};
class BrightBeacon : public Beacon {};

// Runs before each test, but a name may be registered only once per type and a repeat throws,
// hence the once flag.
void RegisterBeacon() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRoutine<Beacon>("Blink", &Beacon::Blink);
        RegisterRoutine<Beacon>("Pulse", &Beacon::Pulse);
        RegisterRoutine<Beacon>("Quiet", &Beacon::Quiet);
        RegisterRoutine<Beacon>("Halt", &Beacon::Halt);
        RegisterRoutine<Beacon>("Crack", &Beacon::Crack);
        RegisterRoutine<Beacon>("Shatter", &Beacon::Shatter);
        // A starter that fails before it makes a task.
        RegisterRoutine<Beacon>("Refuse", std::function<Task<>(Beacon&)>([](Beacon&) -> Task<> {
                                    throw std::runtime_error("the beacon refused");
                                }));
        // Makes Step known to the type registry as a method, so that refusing it as a routine
        // shows the two kinds of names are kept apart.
        auto& module = TypeRegistry::Instance().GetOrAddModule("EngineRoutineTests");
        TypeBuilder<Beacon>::Class(module, "EngineTests.Beacon").Method(PLATFORM_MEMBER(Beacon, Step)).Done();
    });
}

class TaskRoutinesTest : public ::testing::Test {
protected:
    // The fixture's components already exist when this runs, so in the first test they are created
    // before their routines are registered; names have to be looked up at the start of a routine.
    void SetUp() override {
        RegisterBeacon();
        Restart();
    }
    void Restart() {
        g_ran.clear();
        g_localsGone = false;
        g_base = engine->Time().FrameCount();
        Console::ClearCaptured();
    }
    // Must stay above the two components, since members are initialized in order of declaration
    // and both are created through the engine.
    TestEngine engine;
    Beacon& beacon = engine->CreateObject("Beacon").AddComponent<Beacon>();
    Beacon& other = engine->CreateObject("Other").AddComponent<Beacon>();
};

TEST_F(TaskRoutinesTest, StartedRoutinesRunAcrossFramesInOrderUntilTheyEndOrAreStoppedByName) {
    using Strings = std::vector<std::string>;
    // Each case returns the handles it wants checked: they must be valid even if their routine was
    // stopped or finished at once, and none may be running after five frames.
    struct Case {
        const char* what;
        std::function<std::vector<Coroutine>(Beacon& mine, Beacon& other)> act;
        Strings ran;  // over 5 frames
    };
    const Case cases[] = {
        {"one routine, a step a frame",
         [](Beacon& b, Beacon&) { return std::vector{b.StartCoroutine("Blink")}; },
         {"Blink@0", "Blink@1", "Blink@2", "Blink end@3"}},
        {"two routines in the order started",
         [](Beacon& b, Beacon&) {
             // A braced list is evaluated from left to right, so Blink starts first and keeps its
             // place before Pulse in each later frame.
             return std::vector{b.StartCoroutine("Blink"), b.StartCoroutine("Pulse")};
         },
         {"Blink@0", "Pulse@0", "Blink@1", "Pulse end@1", "Blink@2", "Blink end@3"}},
        {"a routine that ends at once",
         [](Beacon& b, Beacon&) { return std::vector{b.StartCoroutine("Quiet")}; },
         {"Quiet@0"}},
        {"stop by name stops every routine of that name, and only those",
         [](Beacon& b, Beacon&) {
             // All three have noted frame 0 by the time the stop comes, so the two Blinks leave
             // one note each and only Pulse gets to frame 1.
             std::vector routines{b.StartCoroutine("Blink"), b.StartCoroutine("Blink"),
                                  b.StartCoroutine("Pulse")};
             b.StopCoroutine("Blink");
             b.StopCoroutine("Glow");  // no such routine running: nothing
             return routines;
         },
         {"Blink@0", "Blink@0", "Pulse@0", "Pulse end@1"}},
        {"stop by name on another component leaves this one's",
         [](Beacon& b, Beacon& o) {
             std::vector routines{b.StartCoroutine("Pulse"), o.StartCoroutine("Blink")};
             o.StopCoroutine("Pulse");
             return routines;
         },
         {"Pulse@0", "Blink@0", "Pulse end@1", "Blink@1", "Blink@2", "Blink end@3"}},
        {"stop all",
         [](Beacon& b, Beacon& o) {
             // Two identical Pulse notes are expected at frame 0, but only the one on the other
             // component survives to write its end.
             std::vector routines{b.StartCoroutine("Blink"), b.StartCoroutine("Pulse"),
                                  o.StartCoroutine("Pulse")};
             b.StopAllCoroutines();
             return routines;
         },
         {"Blink@0", "Pulse@0", "Pulse@0", "Pulse end@1"}},
        {"a routine stops another and itself from inside",
         [](Beacon& b, Beacon&) {
             // Blink was started first, so in frame 1 it resumes and notes before Halt stops it.
             // That is why Blink@1 is still expected, and Blink@2 is not.
             return std::vector{b.StartCoroutine("Blink"), b.StartCoroutine("Halt")};
         },
         {"Blink@0", "Halt@0", "Blink@1", "Halt stopped@1"}},
        {"a stopped name starts again",
         [](Beacon& b, Beacon&) {
             // This handle is dropped on purpose: the stopped run leaves just its first note, and
             // the second run must not be affected by the earlier stop.
             b.StartCoroutine("Pulse");
             b.StopCoroutine("Pulse");
             return std::vector{b.StartCoroutine("Pulse")};
         },
         {"Pulse@0", "Pulse@0", "Pulse end@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        std::vector<Coroutine> routines = c.act(beacon, other);
        for (const Coroutine& routine : routines) EXPECT_TRUE(routine.IsValid());
        // The longest routine ends at frame 3, so five frames leave room for a note that should
        // not come.
        engine.RunFrames(5, 0.25f);
        EXPECT_EQ(g_ran, c.ran);
        for (const Coroutine& routine : routines) EXPECT_FALSE(routine.IsRunning());
        // An empty text matches every captured error, so this asks for none at all; stopping a
        // routine, or a name that is not running, is no error.
        EXPECT_EQ(Console::CountCaptured(LogLevel::Error, ""), 0u);
    }
}

TEST_F(TaskRoutinesTest, OnlyRoutinesRegisteredForTheComponentsOwnTypeStartAndOthersAreRefusedWithALogLine) {
    Lamp& lamp = engine->CreateObject("Lamp").AddComponent<Lamp>();
    BrightBeacon& bright = engine->CreateObject("Bright").AddComponent<BrightBeacon>();
    struct Case {
        const char* what;
        std::function<Coroutine()> start;
        const char* logged;
    };
    // The quoted name in the message is that of the scene object, not of the type: the
    // BrightBeacon is reported as 'Bright'.
    const Case cases[] = {
        {"an unknown name", [&] { return beacon.StartCoroutine("Glow"); }, "'Beacon' has no routine 'Glow'"},
        {"an empty name", [&] { return beacon.StartCoroutine(""); }, "has no routine ''"},
        {"a method called by name that is not a routine", [&] { return beacon.StartCoroutine("Step"); },
         "has no routine 'Step'"},
        {"a name that differs in case", [&] { return beacon.StartCoroutine("blink"); },
         "has no routine 'blink'"},
        {"a type that registers none", [&] { return lamp.StartCoroutine("Blink"); },
         "'Lamp' has no routine 'Blink'"},
        {"a type derived from one that does", [&] { return bright.StartCoroutine("Blink"); },
         "'Bright' has no routine 'Blink'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const Coroutine routine = c.start();
        EXPECT_FALSE(routine.IsValid());
        EXPECT_FALSE(routine.IsRunning());
        EXPECT_EQ(Console::CountCaptured(LogLevel::Error, c.logged), 1u);
        // Together with the count above, this wants exactly one such line per refused start, even
        // when the name is empty.
        EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "nothing is started"), 1u);
        // Gives a routine that was wrongly queued the chance to leave a note.
        engine.RunFrames(2, 0.25f);
        EXPECT_TRUE(g_ran.empty());
    }
    // A type's names are its own: a second registration of one is an error.
    EXPECT_THROW(RegisterRoutine<Beacon>("Blink", &Beacon::Pulse), ArgumentException);
    EXPECT_THROW(RegisterRoutine<Lamp>("", &Lamp::Blink), ArgumentException);
    EXPECT_THROW(RegisterRoutine<Lamp>("Blink", std::function<Task<>(Lamp&)>()), ArgumentNullException);
    // The two rejected registrations must leave nothing behind, so Lamp still has no routine of
    // this name.
    EXPECT_FALSE(lamp.StartCoroutine("Blink").IsValid());
}

TEST_F(TaskRoutinesTest, AFailingRoutineIsLoggedWithItsNamesAndTheOthersRunOn) {
    const Coroutine blink = beacon.StartCoroutine("Blink");
    const Coroutine crack = beacon.StartCoroutine("Crack");
    const Coroutine shatter = other.StartCoroutine("Shatter");  // fails before its first wait
    const Coroutine refuse = other.StartCoroutine("Refuse");    // fails before it is a routine
    // Both failures on the other component are logged before any frame has run, within the
    // StartCoroutine calls.
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "The routine 'Shatter' on 'Other' failed"), 1u);
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "the beacon shattered"), 1u);
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "The routine 'Refuse' on 'Other' failed"), 1u);
    // Shatter got as far as a task, so its handle is valid but finished; Refuse never produced
    // one, so its handle is empty.
    EXPECT_TRUE(shatter.IsValid());
    EXPECT_FALSE(shatter.IsRunning());
    EXPECT_FALSE(refuse.IsValid());
    EXPECT_TRUE(crack.IsRunning());

    engine.RunFrames(5, 0.25f);
    // Crack fails in frame 1, between the resumes of Blink, and Blink still keeps its usual frames
    // up to its end at 3.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"Blink@0", "Crack@0", "Blink@1", "Blink@2", "Blink end@3"}));
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "The routine 'Crack' on 'Beacon' failed"), 1u);
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "the beacon cracked"), 1u);
    EXPECT_FALSE(crack.IsRunning());
    EXPECT_FALSE(blink.IsRunning());
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, ""), 3u);  // each failure once, nothing else
}

TEST_F(TaskRoutinesTest, ADestroyedComponentsRoutinesStopWithItAndOthersRunOn) {
    const Coroutine mine = beacon.StartCoroutine("Blink");
    const Coroutine theirs = other.StartCoroutine("Blink");
    engine.RunFrames(1, 0.25f);
    engine->Destroy(beacon);  // at the end of the next frame, in which the routine still runs
    engine.RunFrames(1, 0.25f);
    EXPECT_FALSE(mine.IsRunning());
    // The other Blink is still waiting here, so only the destroyed component's routine can have
    // set the flag.
    EXPECT_TRUE(g_localsGone);
    EXPECT_TRUE(theirs.IsRunning());
    engine.RunFrames(3, 0.25f);
    // Both note at frames 0, 1 and 2, because the destruction takes effect after the routines of
    // frame 2; from then on one is left to write the end.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"Blink@0", "Blink@0", "Blink@1", "Blink@1", "Blink@2",
                                               "Blink@2", "Blink end@3"}));

    // The engine's shutdown takes the routines that still run with it.
    g_localsGone = false;
    const Coroutine last = other.StartCoroutine("Blink");
    engine.Stop();
    EXPECT_TRUE(g_localsGone);
    EXPECT_FALSE(last.IsRunning());
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, ""), 0u);
}

}  // namespace
}  // namespace platform
