#include "framework/base/scheduling/ThreadManager.h"

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/base/config/Config.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/MainThreadContext.h"
#include "framework/base/scheduling/ThreadStop.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Event {

namespace {

std::atomic<uint32_t> g_interval{1};
std::atomic<bool> g_isRuning{false};

// The event thread. Held by a static whose destruction stops the thread before the statics it uses
// (the log facade's, constructed earlier) are torn down.
struct EventThread {
    std::mutex mutex;
    std::unique_ptr<std::jthread> thread;

    // Asks the thread to stop and joins it; false when none ran.
    bool StopThread() {
        std::unique_ptr<std::jthread> old;
        {
            std::lock_guard lock(mutex);
            old = std::move(thread);
        }
        if (!old) return false;
        old->request_stop();
        if (old->get_id() == std::this_thread::get_id()) {
            old->detach();  // asked from one of its own callbacks: it ends after the current step
        } else {
            old->join();
        }
        return true;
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
    return holder.thread != nullptr;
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
    Event();  // the shared list exists before the thread reads it
    EventThread& holder = TheEventThread();
    std::lock_guard lock(holder.mutex);
    holder.thread = std::make_unique<std::jthread>([](std::stop_token token) {
        pthread_setname_np(pthread_self(), "事件线程");
        ScopedThreadStopToken stop(std::move(token));
        Execute();
    });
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
    Event().UpdateEventFixed(interval, false);
}

void ThreadManager::Execute() {
    const std::stop_token stop = CurrentThreadStopToken();
    TimerEvent& list = Event();
    while (IsRuning()) {
        if (stop.stop_requested()) {
            NDebug::LogWarning("事件线程:" +
                               platform::ThreadAbortException("Thread was being aborted.").Message());
            return;
        }
        try {
            list.UpdateEventFixed(Interval(), true);
        } catch (...) {
            NDebug::LogError("事件线程异常:" + platform::FullTextOf(std::current_exception()));
        }
    }
}

}  // namespace Net::Event
