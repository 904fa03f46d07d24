#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Event {
namespace {

// Waits for a condition set by another thread, for at most five seconds.
class Signal {
public:
    void Set() {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        cv_.notify_all();
    }
    bool WaitFor() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_ = false;
};

template <class Pred>
bool WaitUntil(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

class TimerEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        NDebug::LogErrorHandle.Add(LogHandler(this, [this](const std::string& line) {
            std::lock_guard lock(errorsMutex);
            errors.push_back(line);
        }));
    }
    void TearDown() override { NDebug::LogErrorHandle.Clear(); }

    // `count` passes of one millisecond each.
    void Step(int count) {
        for (int i = 0; i < count; ++i) list.UpdateEvent(1);
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(errorsMutex);
        return errors;
    }

    platform::ScopedManualClock clock{10'000};
    platform::ScopedConsoleCapture console;
    platform::ThreadPool pool{"TimerTest", 4};
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    TimerEvent list{&pool};  // last: destroyed first, while the pool still runs its workers
};

TEST_F(TimerEventTest, IdsStartAt1001AndEventsKeepTheirFields) {
    const int32_t a = list.AddEvent(0.5f, [] {});
    const int32_t b = list.AddEvent("send", 7, [] { return true; });
    EXPECT_EQ(a, 1001);
    EXPECT_EQ(b, 1002);
    auto send = list.GetEvent(b);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->ToString(), "send");
    EXPECT_EQ(send->time.load(), 7u);
    EXPECT_EQ(send->timeMax.load(), 7u);
    EXPECT_EQ(list.GetEvent(a)->time.load(), 500u);
    EXPECT_EQ(list.GetEvent(a)->timeMax.load(), 0u);
    EXPECT_EQ(list.GetEvent(4242), nullptr);
    list.RemoveEvent(4242);  // unknown ids change nothing
    list.ResetTimeInterval(4242, 5);
    EXPECT_EQ(list.events.Count(), 2);
}

TEST_F(TimerEventTest, RepeatCountRunsAtEachPeriodThenDrops) {
    std::vector<uint64_t> ranAt;
    list.UpdateEvent(40);  // the clock is not at zero when the event is added
    list.AddEvent(
        0.1f, 3, [&](const std::any& obj) { ranAt.push_back(list.time.load() + std::any_cast<int>(obj)); },
        std::any(0));
    Step(400);
    EXPECT_EQ(ranAt, (std::vector<uint64_t>{140, 240, 340}));
    EXPECT_EQ(list.events.Count(), 0);
}

TEST_F(TimerEventTest, RepeatCountTable) {
    struct Case {
        int32_t invokeNum;
        int expectedRuns;
    };
    for (const Case c : {Case{-1, 10}, Case{0, 1}, Case{1, 1}, Case{-5, 1}, Case{2, 2}}) {
        int runs = 0;
        const int32_t id = list.AddEvent(0.1f, c.invokeNum, [&](const std::any&) { ++runs; }, {});
        Step(1000);
        EXPECT_EQ(runs, c.expectedRuns) << "invokeNum " << c.invokeNum;
        EXPECT_EQ(list.GetEvent(id) != nullptr, c.invokeNum == -1) << "invokeNum " << c.invokeNum;
        list.RemoveEvent(id);
        Step(1);
    }
}

TEST_F(TimerEventTest, DueTimeEqualToTheClockRunsInThatPass) {
    int runs = 0;
    list.AddEvent("exact", 5, [&] {
        ++runs;
        return false;
    });
    list.UpdateEvent(4);
    EXPECT_EQ(runs, 0);
    list.UpdateEvent(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.events.Count(), 0);  // false with a count of 0: removed in the same pass
}

TEST_F(TimerEventTest, ActionRunsOnceAtTheNextPassAndFunctionsRepeatWhileTrue) {
    int actions = 0;
    list.AddEvent(0.0f, [&] { ++actions; });
    std::vector<uint64_t> ticks;
    list.AddEvent("tick", 10, [&] {
        ticks.push_back(list.time.load());
        return ticks.size() < 3;
    });
    list.UpdateEvent(0);
    EXPECT_EQ(actions, 1);
    Step(100);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(ticks, (std::vector<uint64_t>{10, 20, 30}));
    EXPECT_EQ(list.events.Count(), 0);
}

TEST_F(TimerEventTest, RemovalDuringAPassHandsTheLastEventToTheSameIndex) {
    std::vector<std::string> ran;
    const auto note = [&](std::string name) {
        return [&ran, name] {
            ran.push_back(name);
            return true;
        };
    };
    list.AddEvent("a", 10, note("a"));
    const int32_t b = list.AddEvent("b", 100, note("b"));  // not due: dropped without a call
    list.AddEvent("c", 10, note("c"));
    list.AddEvent("d", 10, note("d"));
    list.RemoveEvent(b);
    list.UpdateEvent(10);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "d", "c"}));  // d moved into b's slot, still run
    EXPECT_EQ(list.events.Count(), 3);

    // A callback that removes a later event: that event is dropped in the same pass, uncalled.
    ran.clear();
    int32_t victim = 0;
    list.AddEvent("killer", 0, [&] {
        list.RemoveEvent(victim);
        return false;
    });
    victim = list.AddEvent("victim", 10, note("victim"));
    list.UpdateEvent(10);
    EXPECT_EQ(list.GetEvent(victim), nullptr);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "victim"), 0);
}

// After quiet passes a pass skips events that are not due by its own copy of their due times; every way
// an event can change must still be seen by the pass that follows it (or, from a callback, by the rest of
// the same pass).
TEST_F(TimerEventTest, QuietPassesStillSeeEveryChangeToTheEvents) {
    struct Row {
        const char* name;
        // Changes the list between passes; `slow` is the id of an event due in 1000 ms.
        std::function<void(TimerEvent&, int32_t slow)> change;
        // Whether `slow` runs, and the event count after, at the next pass.
        bool slowRuns;
        int32_t countAfter;
    };
    const std::vector<Row> rows = {
        {"nothing", [](TimerEvent&, int32_t) {}, false, 3},
        {"due time written straight in",
         [](TimerEvent& l, int32_t slow) { l.GetEvent(slow)->time.store(l.time.load()); }, true, 3},
        {"rescheduled through the list", [](TimerEvent& l, int32_t slow) { l.ResetTimeInterval(slow, 0); },
         true, 3},
        {"marked for removal", [](TimerEvent& l, int32_t slow) { l.RemoveEvent(slow); }, false, 2},
        {"added straight into the list",
         [](TimerEvent& l, int32_t) {
             auto ev = std::make_shared<TimerEvent::Event>();
             ev->ptr3 = [] { return false; };
             l.events.Add(ev);
         },
         false, 3},
        {"cleared straight in the list", [](TimerEvent& l, int32_t) { l.events.Clear(); }, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimerEvent local{&pool};
        int ticks = 0;
        int slowRuns = 0;
        local.AddEvent("tick", 1, [&] { return ++ticks, true; });
        const int32_t slow = local.AddEvent("slow", 1000, [&] { return ++slowRuns, true; });
        local.AddEvent("other", 1, [] { return true; });
        for (int i = 0; i < 5; ++i) local.UpdateEvent(1);
        ASSERT_EQ(ticks, 5);
        row.change(local, slow);
        local.UpdateEvent(1);
        EXPECT_EQ(slowRuns, row.slowRuns ? 1 : 0);
        EXPECT_EQ(local.events.Count(), row.countAfter);
    }

    // A callback that writes a later event's due time: that event runs in the same pass.
    int slowRuns = 0;
    int32_t slow = 0;
    list.AddEvent("mover", 1, [&] {
        if (list.time.load() == 6) list.GetEvent(slow)->time.store(list.time.load());
        return true;
    });
    slow = list.AddEvent("slow", 1000, [&] { return ++slowRuns, true; });
    Step(5);
    EXPECT_EQ(slowRuns, 0);
    Step(1);
    EXPECT_EQ(slowRuns, 1);
}

// A job that ends during a quiet pass hands its slot to the last event, as in any pass; the passes after
// keep that order, and an event that is not due stays skipped where it moved.
TEST_F(TimerEventTest, AJobEndingInAQuietPassKeepsTheOrderOfThePassesAfter) {
    std::vector<std::string> ran;
    const auto note = [&](std::string name, int runs) {
        return [&ran, name, runs, left = runs]() mutable {
            ran.push_back(name);
            return runs < 0 || --left > 0;
        };
    };
    list.AddEvent("a", 1, note("a", 3));
    list.AddEvent("b", 1, note("b", -1));
    list.AddEvent("c", 1, note("c", -1));
    list.AddEvent("late", 1000, note("late", -1));
    list.AddEvent("d", 1, note("d", -1));
    Step(2);
    ran.clear();
    Step(1);  // a ends: d takes its slot and still runs in this pass
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "d", "b", "c"}));
    ran.clear();
    Step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"d", "b", "c", "d", "b", "c"}));
    EXPECT_EQ(list.events.Count(), 4);
}

TEST_F(TimerEventTest, RaisingCallbackIsLoggedAndStaysDue) {
    int calls = 0;
    list.AddEvent("flaky", 10, [&]() -> bool {
        if (++calls < 3) throw std::runtime_error("boom");
        return false;
    });
    int later = 0;
    list.AddEvent("later", 10, [&] {
        ++later;
        return true;
    });
    list.UpdateEvent(10);
    list.UpdateEvent(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(later, 1);  // the walk went on past the failure
    list.UpdateEvent(0);
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].find("[Error] 计时器异常:"), std::string::npos);
    EXPECT_NE(Errors()[0].find("boom"), std::string::npos);
    EXPECT_EQ(list.events.Count(), 1);
}

TEST_F(TimerEventTest, AsyncEventIsNotQueuedAgainWhileItsWorkerRuns) {
    Signal started, release;
    std::atomic<int> runs{0};
    const int32_t id = list.AddEvent(
        0.0f, -1,
        [&](const std::any&) {
            if (runs.fetch_add(1) == 0) {
                started.Set();
                release.WaitFor();
            }
        },
        {}, true);
    list.UpdateEvent(0);
    ASSERT_TRUE(started.WaitFor());
    Step(50);  // due at every pass, but its worker still runs
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(list.WorkersInFlight(), 1);
    list.ResetEvents();  // must not free a busy event for a second worker
    Step(10);
    EXPECT_EQ(runs.load(), 1);
    release.Set();
    ASSERT_TRUE(WaitUntil([&] { return list.GetEvent(id)->complete.load(); }));
    // A forever asynchronous action keeps running, one worker at a time.
    ASSERT_TRUE(WaitUntil([&] {
        list.UpdateEvent(1);
        return runs.load() >= 5;
    }));
    list.RemoveEvent(id);
    ASSERT_TRUE(WaitUntil([&] {
        list.UpdateEvent(1);
        return list.events.Count() == 0 && list.WorkersInFlight() == 0;  // no worker outlives the locals
    }));
}

// One thread steps an asynchronous event that is due at every pass while another keeps calling
// ResetEvents: the event's workers never overlap.
TEST_F(TimerEventTest, ResetEventsOnAnotherThreadNeverStartsASecondWorker) {
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> runs{0};
    const int32_t id = list.AddEvent(
        0.0f, -1,
        [&](const std::any&) {
            if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
            for (int i = 0; i < 20; ++i) std::this_thread::yield();
            running.fetch_sub(1);
            runs.fetch_add(1);
        },
        {}, true);
    std::atomic<bool> stop{false};
    std::thread resetter([&] {
        while (!stop.load()) list.ResetEvents();
    });
    for (int pass = 0; pass < 20'000; ++pass) list.UpdateEvent(1);
    stop.store(true);
    resetter.join();
    list.RemoveEvent(id);
    ASSERT_TRUE(WaitUntil([&] {
        list.UpdateEvent(1);
        return list.events.Count() == 0 && list.WorkersInFlight() == 0;
    }));
    EXPECT_GT(runs.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST_F(TimerEventTest, AsyncFunctionReturningFalseIsDroppedAtTheNextPass) {
    std::atomic<int> runs{0};
    std::atomic<std::thread::id> ranOn{};
    list.AddEvent(
        "async", 5,
        [&] {
            ranOn.store(std::this_thread::get_id());
            return ++runs < 2;
        },
        true);
    ASSERT_TRUE(WaitUntil([&] {
        list.UpdateEvent(1);
        return list.events.Count() == 0 && list.WorkersInFlight() == 0;
    }));
    EXPECT_EQ(runs.load(), 2);
    EXPECT_NE(ranOn.load(), std::this_thread::get_id());
}

TEST_F(TimerEventTest, RaisingAsyncCallbackIsLoggedAndRunsAgain) {
    std::atomic<int> runs{0};
    list.AddEvent(
        "async", 0,
        [&]() -> bool {
            if (++runs == 1) throw std::runtime_error("worker boom");
            return false;
        },
        true);
    ASSERT_TRUE(WaitUntil([&] {
        list.UpdateEvent(1);
        return list.events.Count() == 0 && list.WorkersInFlight() == 0;
    }));
    EXPECT_EQ(runs.load(), 2);
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors()[0].find("计时器异常:"), std::string::npos);
}

TEST_F(TimerEventTest, AddersOnOtherThreadsWhileThePassRuns) {
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::atomic<int> runs{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t) {
        adders.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) list.AddEvent(0.0f, [&] { runs.fetch_add(1); });
        });
    }
    go.store(true);
    ASSERT_TRUE(WaitUntil([&] {
        list.UpdateEvent(1);
        return runs.load() == kThreads * kEach;
    }));
    for (auto& adder : adders) adder.join();
    list.UpdateEvent(1);
    EXPECT_EQ(runs.load(), kThreads * kEach);
    EXPECT_EQ(list.events.Count(), 0);
}

// --- pacing on explicit ticks ---

// A call ahead of the tick counter runs what is due at the same clock: a period-0 event, an event added,
// removed or rescheduled since the last pass. When the last pass left nothing due and nothing changed
// through the list, the walk is left out; a due time written straight into an event is then seen at
// the next step.
TEST_F(TimerEventTest, AnIdleCallRunsWhatIsDueAtTheSameClockAndOtherwiseLeavesOutTheWalk) {
    const uint32_t t0 = list.startTick;
    int every = 0;
    int later = 0;
    const int32_t everyPass = list.AddEvent("every", int32_t{0}, [&] { return ++every, true; });
    list.UpdateEventFixed(t0, 1, false);  // a step: clock 1
    list.UpdateEventFixed(t0, 1, false);  // ahead: the idle pass
    EXPECT_EQ(every, 2);
    list.RemoveEvent(everyPass);

    const int32_t periodic = list.AddEvent("later", int32_t{5}, [&] { return ++later, true; });
    list.UpdateEventFixed(t0, 1, false);  // walks (an add and a removal came): drops the removed one
    EXPECT_EQ(list.events.Count(), 1);
    EXPECT_EQ(every, 2);

    const auto ev = list.GetEvent(periodic);
    ev->time.store(list.time.load());     // written straight in
    list.UpdateEventFixed(t0, 1, false);  // nothing changed through the list: no walk
    EXPECT_EQ(later, 0);
    list.UpdateEventFixed(t0 + 1, 1, false);  // the next step sees it
    EXPECT_EQ(later, 1);

    list.ResetTimeInterval(periodic, 0);  // due now, through the list
    list.UpdateEventFixed(t0 + 1, 1, false);
    EXPECT_EQ(later, 2);
}

TEST_F(TimerEventTest, ThousandStepsPerSecondOfTheTickCounter) {
    const uint32_t t0 = list.startTick;
    for (uint32_t ms = 0; ms < 3000; ++ms) {
        for (int call = 0; call < 3; ++call)
            list.UpdateEventFixed(t0 + ms, 1, false);  // idle calls add nothing
        EXPECT_LE(list.time.load(), ms + 1) << "ahead of the counter at " << ms;
        EXPECT_GE(list.time.load() + 1, ms) << "behind the counter at " << ms;
    }
    list.UpdateEventFixed(t0 + 3000, 1, false);
    EXPECT_EQ(list.time.load(), 3000u);
}

TEST_F(TimerEventTest, IntervalThreeGainsNineHundredNinetyNinePerWindow) {
    const uint32_t t0 = list.startTick;
    for (uint32_t ms = 0; ms <= 2000; ++ms) list.UpdateEventFixed(t0 + ms, 3, false);
    EXPECT_EQ(list.time.load(), 1998u);
}

TEST_F(TimerEventTest, StallIsMadeUpInOnePassAtTheWindowEnd) {
    const uint32_t t0 = list.startTick;
    int runs = 0;
    list.AddEvent("every10", 10, [&] {
        ++runs;
        return true;
    });
    for (uint32_t ms = 0; ms < 100; ++ms) list.UpdateEventFixed(t0 + ms, 1, false);
    EXPECT_EQ(list.time.load(), 100u);
    EXPECT_EQ(runs, 10);
    list.UpdateEventFixed(t0 + 1000, 1, false);  // the thread stalled for 900 ms
    EXPECT_EQ(list.time.load(), 1000u);
    EXPECT_EQ(runs, 11);  // once for the missed part, not once per missed step
    EXPECT_EQ(list.startTick, t0 + 1000);
}

TEST(TimerEventWrapTest, TickCounterWrapsAndTheListRecovers) {
    platform::ScopedManualClock clock(uint64_t{0xFFFFFFFF} - 499);
    platform::ScopedConsoleCapture console;
    TimerEvent list;
    int runs = 0;
    list.AddEvent("every100", 100, [&] {
        ++runs;
        return true;
    });
    uint32_t tick = list.startTick;
    int runsAfterWrap = -1;
    for (int ms = 0; ms < 4000; ++ms, ++tick) {
        list.UpdateEventFixed(tick, 1, false);
        list.UpdateEventFixed(tick, 1, false);  // an idle call per tick, where the recovery happens
        if (ms == 1500) runsAfterWrap = runs;
    }
    EXPECT_NEAR(runs, 40, 2);
    EXPECT_NEAR(runs - runsAfterWrap, 25, 2);  // steady after the wrap
    EXPECT_LE(list.time.load(), 4001u);
    EXPECT_LT(list.nextTick - tick, 2000u);  // back in a normal window
}

TEST(TimerEventWrapTest, TickJumpingBackOpensANewWindow) {
    platform::ScopedManualClock clock(50'000);
    platform::ScopedConsoleCapture console;
    TimerEvent list;
    for (uint32_t ms = 0; ms < 500; ++ms) list.UpdateEventFixed(50'000 + ms, 1, false);
    const uint64_t before = list.time.load();
    // The counter is set back by ten seconds: the list catches up to the end of the window it was in,
    // then starts a new one at the new tick and paces from there.
    uint32_t tick = 40'000;
    for (int call = 0; call < 1200; ++call) list.UpdateEventFixed(tick, 1, false);
    EXPECT_EQ(list.startTick, tick);
    EXPECT_LE(list.time.load(), before + 1000);
    const uint64_t settled = list.time.load();
    for (int ms = 0; ms < 1000; ++ms) list.UpdateEventFixed(++tick, 1, false);
    EXPECT_NEAR(static_cast<double>(list.time.load() - settled), 1000.0, 2.0);
}

}  // namespace
}  // namespace Net::Event
