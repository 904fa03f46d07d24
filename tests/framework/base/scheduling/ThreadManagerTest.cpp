#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "framework/base/config/Config.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/MainThreadContext.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Event {
namespace {

// Lines of one kind kept by a log handler, with a bounded wait for one that contains a text.
class LogLines {
public:
    LogHandler Handler() {
        return LogHandler(this, [this](const std::string& line) {
            // Notified under the lock: once WaitFor sees the line, this handler no longer touches the
            // object, which the test may then destroy.
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
            cv_.notify_all();
        });
    }
    bool WaitFor(const std::string& fragment) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] {
            for (const auto& line : lines_) {
                if (line.find(fragment) != std::string::npos) return true;
            }
            return false;
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
};

class ThreadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::Config::Reset();
        MainThreadContext::InitializeSynchronizationContext();
        NDebug::LogWarningHandle.Add(warnings.Handler());
        NDebug::LogErrorHandle.Add(errors.Handler());
    }
    void TearDown() override {
        engine.Stop();  // ends the scheduling of this player
        NDebug::LogWarningHandle.Clear();
        NDebug::LogErrorHandle.Clear();
        Config::Config::Reset();
    }

    // Moves the manual clock on until `pred` holds; false after 30 s of real time. The bound only stops
    // a test that would never pass: thread restarts under ThreadSanitizer on a loaded machine take seconds.
    template <class Pred>
    bool AdvanceUntil(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            clock->Advance(1);
            std::this_thread::yield();
        }
        return true;
    }

    platform::ScopedManualClock clock{100'000};
    platform::TestEngine engine;
    LogLines warnings, errors;
};

std::string CurrentThreadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Threads of this process named as the event thread.
int EventThreadsAlive() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "事件线程") ++count;
    }
    return count;
}

TEST_F(ThreadManagerTest, EventThreadStepsTheSharedListAndStopsCleanly) {
    ThreadManager::Initialize();
    EXPECT_TRUE(ThreadManager::IsRuning());
    EXPECT_TRUE(ThreadManager::HasMainThread());

    std::mutex mutex;
    std::string threadName;
    std::set<std::thread::id> threads;
    std::atomic<int> runs{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> ranAfterStop{false};
    const int32_t id = ThreadManager::Invoke("probe", 10, [&] {
        if (stopped.load()) ranAfterStop.store(true);
        {
            std::lock_guard lock(mutex);
            threadName = CurrentThreadName();
            threads.insert(std::this_thread::get_id());
        }
        runs.fetch_add(1);
        return true;
    });
    ASSERT_TRUE(AdvanceUntil([&] { return runs.load() >= 3; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(threadName, "事件线程");
        threads.clear();
    }

    // Start again: one thread replaces the other.
    ThreadManager::Start();
    const int before = runs.load();
    ASSERT_TRUE(AdvanceUntil([&] { return runs.load() >= before + 3; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_LE(threads.size(), 2u);  // at most the old one's last step and the new one
        threads.clear();
    }
    const int settled = runs.load();
    ASSERT_TRUE(AdvanceUntil([&] { return runs.load() >= settled + 3; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(threads.size(), 1u);
    }

    ThreadManager::Stop();
    stopped.store(true);
    EXPECT_FALSE(ThreadManager::HasMainThread());
    EXPECT_TRUE(ThreadManager::IsRuning());  // Stop leaves it
    EXPECT_TRUE(warnings.WaitFor("[Warning] 事件线程:"));
    clock->Advance(100);
    EXPECT_FALSE(ranAfterStop.load());
    ThreadManager::Event().RemoveEvent(id);
}

// A timer callback that restarts the event thread (Stop, then Start, on the event thread itself): the
// old thread ends its pass before the new one steps, so exactly one thread steps the list at a time,
// and Stop from the main thread joins both.
TEST_F(ThreadManagerTest, RestartFromATimerCallbackLeavesOneSteppingThread) {
    ThreadManager::Initialize();
    std::atomic<int> restarts{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> runs{0};
    std::atomic<bool> restarting{false};
    const int32_t restarter = ThreadManager::Invoke("restart", [&] {
        if (runs.load() >= (restarts.load() + 1) * 20 && restarts.load() < 10) {
            restarts.fetch_add(1);
            restarting.store(true);
            ThreadManager::Stop();
            ThreadManager::Start();
            // Lingers in the old thread's pass: a new thread that stepped now would run the probe.
            for (int i = 0; i < 2000 && overlaps.load() == 0; ++i) std::this_thread::yield();
            restarting.store(false);
        }
        return true;
    });
    const int32_t probe = ThreadManager::Invoke("probe", [&] {
        if (inside.fetch_add(1) != 0 || restarting.load()) overlaps.fetch_add(1);
        std::this_thread::yield();
        inside.fetch_sub(1);
        runs.fetch_add(1);
        return true;
    });
    ASSERT_TRUE(AdvanceUntil([&] { return restarts.load() == 10 && runs.load() >= 240; }));
    ThreadManager::Stop();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_FALSE(ThreadManager::HasMainThread());
    EXPECT_EQ(EventThreadsAlive(), 0);  // the replaced threads were joined, not left behind
    ThreadManager::Event().RemoveEvent(restarter);
    ThreadManager::Event().RemoveEvent(probe);
}

// Two Starts at once (the main thread and another, each replacing the thread the other just made):
// every thread they made is known to the manager, so one Stop ends them all and none is left stepping.
TEST_F(ThreadManagerTest, StartsAtOnceLeaveNoThreadThatStopMisses) {
    ThreadManager::Initialize();
    for (int round = 0; round < 100; ++round) {
        std::atomic<bool> go{false};
        std::thread other([&] {
            while (!go.load()) std::this_thread::yield();
            ThreadManager::Start();
        });
        go.store(true);
        ThreadManager::Start();
        other.join();
    }
    ThreadManager::Stop();
    EXPECT_EQ(EventThreadsAlive(), 0);
}

// A callback stuck in a blocking call (the client's send job on a stalled socket) does not hold up
// Stop for ever: the wait is bounded, logged, and the thread steps nothing more once the call returns.
TEST_F(ThreadManagerTest, StopWaitsABoundedTimeForACallbackStuckInABlockingCall) {
    ThreadManager::Initialize();
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    std::atomic<int> runs{0};
    const int32_t id = ThreadManager::Invoke("stuck", [&] {
        runs.fetch_add(1);
        std::unique_lock lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });  // not a stop-aware wait, as a blocking socket call
        return true;
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return entered; }));
    }
    std::atomic<bool> stopped{false};
    std::thread mover([&] {
        while (!stopped.load()) {
            clock->Advance(10);
            std::this_thread::yield();
        }
    });
    ThreadManager::Stop();
    stopped.store(true);
    mover.join();
    EXPECT_FALSE(ThreadManager::HasMainThread());
    EXPECT_TRUE(warnings.WaitFor("did not end"));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    // The stuck thread ends after its call returns and runs the job no more.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (EventThreadsAlive() != 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    EXPECT_EQ(EventThreadsAlive(), 0);
    EXPECT_EQ(runs.load(), 1);
    ThreadManager::Event().RemoveEvent(id);
}

TEST_F(ThreadManagerTest, EventThreadWaitingForTheMainThreadDoesNotBlockStop) {
    ThreadManager::Initialize();
    std::atomic<bool> entered{false};
    ThreadManager::Invoke([&] {
        entered.store(true);
        (void)Config::Config::BasePath();  // waits for a frame that the test never runs
    });
    ASSERT_TRUE(AdvanceUntil([&] { return entered.load(); }));
    ThreadManager::Stop();  // returns: the waiting thread gives up when asked to stop
    EXPECT_FALSE(ThreadManager::HasMainThread());
}

TEST_F(ThreadManagerTest, MainThreadTickStepsTheListOncePerFrame) {
    std::ofstream(engine->App().PersistentDataPath() / "network.config") << "mainThreadTick=True\n";
    ThreadManager::Initialize();
    ThreadManager::Initialize();  // once per engine
    EXPECT_FALSE(ThreadManager::HasMainThread());
    EXPECT_FALSE(ThreadManager::IsRuning());
    EXPECT_EQ(engine->Steps().Names(platform::FramePhase::EndOfFrame),
              (std::vector<std::string>{"PlayerLoopRunner"}));

    std::thread::id ranOn;
    int runs = 0;
    ThreadManager::Invoke([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });
    engine->RunFrame(0.02f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // The facade writes to the engine console, as the event thread does not run.
    engine.ConsoleLines().Clear();
    NDebug::Log("tick mode");
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Info, "tick mode"), 1u);
}

TEST_F(ThreadManagerTest, PoolErrorsAreWrittenThroughTheLogFacade) {
    ThreadManager::Initialize();
    platform::ThreadPool::Shared().Queue([] { throw std::runtime_error("pool item failed"); });
    EXPECT_TRUE(errors.WaitFor("pool item failed"));
}

TEST_F(ThreadManagerTest, BridgeCapturesTheMainThreadAgainAfterTheFirstScene) {
    engine->Scenes().Register("First", [](platform::Engine&) {});
    ThreadManager::Initialize();
    MainThreadContext::SetContext(nullptr);  // a default context, as a thread without one has
    EXPECT_EQ(dynamic_cast<EngineSynchronizationContext*>(MainThreadContext::Context().get()), nullptr);
    engine->Scenes().Load("First");
    EXPECT_NE(dynamic_cast<EngineSynchronizationContext*>(MainThreadContext::Context().get()), nullptr);
}

TEST_F(ThreadManagerTest, EngineShutdownEndsTheScheduling) {
    ThreadManager::Initialize();
    ASSERT_TRUE(ThreadManager::HasMainThread());
    engine.Stop();
    EXPECT_FALSE(ThreadManager::HasMainThread());
    EXPECT_FALSE(ThreadManager::IsRuning());
}

}  // namespace
}  // namespace Net::Event
