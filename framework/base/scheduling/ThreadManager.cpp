#include "framework/base/scheduling/ThreadManager.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "framework/base/config/Config.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/MainThreadContext.h"
#include "framework/base/scheduling/ThreadStop.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Event {

namespace {

std::atomic<uint32_t> g_interval{1};
std::atomic<bool> g_isRuning{false};

// How long a stop waits for the event thread to end. A callback stuck in a blocking call (a send on a
// stalled socket) holds the thread; after this the thread is left to end by itself when the call
// returns, and it steps nothing more.
constexpr uint64_t kStopWaitMs = 3000;

// Held by whichever thread steps the shared list, for one fixed-rate step: an event thread being
// replaced finishes its pass before the new one steps. Never destroyed: a thread left running after a
// bounded stop may still release it at exit.
class StepBaton {
public:
    // Waits until no other thread steps; false when `stop` was raised first.
    bool Acquire(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        if (!held_) {
            held_ = true;
            return true;
        }
        ++waiting_;
        const bool freed = free_.wait(lock, stop, [this] { return !held_; });
        --waiting_;
        if (!freed) return false;
        held_ = true;
        return true;
    }
    void Release() {
        bool waited = false;
        {
            std::lock_guard lock(mutex_);
            held_ = false;
            waited = waiting_ != 0;
        }
        // The one stepping thread takes and gives the baton twice a millisecond; only a thread that
        // replaces it ever waits.
        if (waited) free_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any free_;
    bool held_ = false;
    int32_t waiting_ = 0;
};

StepBaton& TheStepBaton() {
    static auto* baton = new StepBaton();
    return *baton;
}

// Holds the baton for a scope.
class SteppingScope {
public:
    explicit SteppingScope(const std::stop_token& stop) : held_(TheStepBaton().Acquire(stop)) {}
    ~SteppingScope() {
        if (held_) TheStepBaton().Release();
    }
    SteppingScope(const SteppingScope&) = delete;
    SteppingScope& operator=(const SteppingScope&) = delete;
    bool Held() const { return held_; }

private:
    bool held_;
};

// One event thread and whether its loop has ended.
struct Runner {
    std::jthread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;

    void MarkFinished() {
        std::lock_guard lock(mutex);
        finished = true;
        ended.notify_all();
    }
    // Waits for the loop to end, at most kStopWaitMs by the platform clock; true when it ended.
    bool WaitFinished() {
        const uint64_t start = platform::Clock::Milliseconds();
        std::unique_lock lock(mutex);
        while (!finished) {
            if (platform::Clock::Milliseconds() - start >= kStopWaitMs) return false;
            ended.wait_for(lock, std::chrono::milliseconds(1));
        }
        return true;
    }
};

// The event thread and the threads replaced from one of their own callbacks (which cannot join
// themselves), joined by the next stop from another thread. Held by a static whose destruction stops
// them before the statics they use are torn down.
struct EventThread {
    std::mutex mutex;
    std::shared_ptr<Runner> current;
    std::vector<std::shared_ptr<Runner>> retired;

    // Asks the thread to stop and, from another thread, waits for it and every retired one; false when
    // none ran.
    bool StopThread() {
        std::vector<std::shared_ptr<Runner>> ending;
        bool hadCurrent = false;
        {
            std::lock_guard lock(mutex);
            if (current) {
                hadCurrent = true;
                current->thread.request_stop();
                retired.push_back(std::move(current));
            }
            const bool onEventThread = std::any_of(retired.begin(), retired.end(), [](const auto& runner) {
                return runner->thread.get_id() == std::this_thread::get_id();
            });
            // Called from one of the event thread's own callbacks: it ends after the current call, and
            // the next stop from another thread joins it.
            if (onEventThread) return hadCurrent;
            ending.swap(retired);
        }
        for (auto& runner : ending) {
            if (runner->WaitFinished()) {
                runner->thread.join();
                continue;
            }
            NDebug::LogWarning(fmt::format(
                "事件线程: did not end within {} ms of the stop; a callback is still in a blocking call. The "
                "thread ends by itself when that call returns and steps the list no more.",
                kStopWaitMs));
            runner->thread.detach();
        }
        return hadCurrent;
    }
    ~EventThread() { StopThread(); }
};

EventThread& TheEventThread() {
    static EventThread holder;
    return holder;
}

// Per-engine part of the start-up: the main-thread tick's frame step and the second capture of the main
// thread after the first scene has loaded. Released with the engine, which also ends the scheduling.
class SchedulerService {
public:
    explicit SchedulerService(platform::Engine& engine) : engine_(engine) {
        sceneToken_ = engine.Scenes().SceneChanged.Add([this](const std::string&, const std::string&) {
            if (captured_) return;
            captured_ = true;
            MainThreadContext::InitializeSynchronizationContext();
        });
    }
    ~SchedulerService() {
        engine_.Scenes().SceneChanged.Remove(sceneToken_);
        if (stepToken_ != 0) engine_.Steps().Remove(stepToken_);
        ThreadManager::Stop();
        ThreadManager::SetIsRuning(false);
    }
    SchedulerService(const SchedulerService&) = delete;
    SchedulerService& operator=(const SchedulerService&) = delete;

    void Setup() {
        if (setUp_) return;
        setUp_ = true;
        if (Config::Config::MainThreadTick()) {
            stepToken_ = engine_.AddFrameStep(platform::FramePhase::EndOfFrame, "PlayerLoopRunner",
                                              [runner = PlayerLoopRunner()]() mutable { runner.Run(); });
        } else {
            ThreadManager::Init();
            ThreadManager::Start();
        }
    }

private:
    platform::Engine& engine_;
    uint64_t sceneToken_ = 0;
    uint64_t stepToken_ = 0;
    bool captured_ = false;
    bool setUp_ = false;
};

}  // namespace

TimerEvent& ThreadManager::Event() {
    // Never destroyed: workers of the shared pool may still finish events while statics go at exit.
    static TimerEvent* shared = new TimerEvent();
    return *shared;
}

uint32_t ThreadManager::Interval() {
    return g_interval.load();
}
void ThreadManager::SetInterval(uint32_t value) {
    g_interval.store(value);
}
bool ThreadManager::IsRuning() {
    return g_isRuning.load();
}
void ThreadManager::SetIsRuning(bool value) {
    g_isRuning.store(value);
}

bool ThreadManager::HasMainThread() {
    EventThread& holder = TheEventThread();
    std::lock_guard lock(holder.mutex);
    return holder.current != nullptr;
}

void ThreadManager::Initialize() {
    platform::ThreadPool::Shared().SetExceptionHandler([](std::exception_ptr error) {
        NDebug::LogError("线程池工作项异常:" + platform::FullTextOf(error));
    });
    MainThreadContext::InitializeSynchronizationContext();
    platform::Engine::Current().Service<SchedulerService>().Setup();
}

void ThreadManager::Start() {
    if (Config::Config::MainThreadTick()) return;
    Stop();
    Event();         // the shared list exists before the thread reads it
    TheStepBaton();  // as does the step baton
    auto runner = std::make_shared<Runner>();
    EventThread& holder = TheEventThread();
    std::lock_guard lock(holder.mutex);
    if (holder.current) {
        // Another Start made a thread since this one's Stop: it is replaced like any running one, and
        // the next Stop joins it with the others.
        holder.current->thread.request_stop();
        holder.retired.push_back(std::move(holder.current));
    }
    // The thread keeps its own share of the runner: it may outlive a bounded stop.
    runner->thread = std::jthread([runner](std::stop_token token) {
        pthread_setname_np(pthread_self(), "事件线程");
        {
            ScopedThreadStopToken stop(std::move(token));
            Execute();
        }
        runner->MarkFinished();
    });
    holder.current = std::move(runner);
}

void ThreadManager::Stop() {
    if (TheEventThread().StopThread()) Event().ResetEvents();
}

void ThreadManager::Run() {
    Stop();
    Execute();
}

void ThreadManager::Run(uint32_t interval) {
    Stop();
    const SteppingScope step{std::stop_token()};
    Event().UpdateEventFixed(interval, false);
}

void ThreadManager::Execute() {
    const std::stop_token stop = CurrentThreadStopToken();
    TimerEvent& list = Event();
    const auto stopping = [&] {
        if (!stop.stop_requested()) return false;
        NDebug::LogWarning("事件线程:" +
                           platform::ThreadAbortException("Thread was being aborted.").Message());
        return true;
    };
    while (IsRuning()) {
        if (stopping()) return;
        // Waits while a replaced thread finishes its pass; gives up when this one is asked to stop.
        const SteppingScope step(stop);
        if (stopping()) return;  // also the end of a wait that gave up, which only a stop request ends
        try {
            list.UpdateEventFixed(Interval(), true);
        } catch (...) {
            NDebug::LogError("事件线程异常:" + platform::FullTextOf(std::current_exception()));
        }
    }
}

}  // namespace Net::Event
