// ServerCore: the named threads, the receive groups, the timed jobs and the timer helpers.

#include <future>
#include <shared_mutex>

#include "framework/base/scheduling/TimerEvent.h"
#include "framework/server/ReadySet.h"
#include "framework/server/ServerCore.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Clock.h"

namespace Net::Server {

namespace {
constexpr int32_t kCheckOnLinePlayersMs = 600000;
}

// The gate of one run's timed jobs: a job runs only while its gate is open, and shutting the gate
// waits for a job that is running.
struct JobGate {
    std::shared_mutex mutex;
    bool open = true;

    template <class Job>
    bool Run(Job& job) {
        std::shared_lock lock(mutex);
        return open && job();
    }
    void Shut() {
        std::unique_lock lock(mutex);
        open = false;
    }
};

std::shared_ptr<ServerThread> ServerCore::StartServerThread(const std::string& name,
                                                            std::function<void(std::stop_token)> body) {
    auto thread = std::make_shared<ServerThread>(name, std::move(body));
    std::lock_guard lock(threadsMutex_);
    threads_[name] = thread;
    return thread;
}

void ServerCore::CreateSenderThread() {
    StartServerThread("SendDataHandle", [this](std::stop_token token) { SendDataHandle(token); });
}

void ServerCore::CreateSceneTickThread() {
    StartServerThread("SceneTickHandle", [this](std::stop_token token) { SceneUpdateHandle(token); });
}

void ServerCore::SetProcessThreads() {
    // The receive threads' heartbeat schedule starts now, not whenever each thread gets to run.
    receiveStart_.store(platform::Clock::Milliseconds());
    for (int32_t i = 0; i < MaxThread; ++i) {
        auto group = std::make_shared<ThreadGroup>(i + 1);
        group->Ready = std::make_shared<ReadySet>();
        // The group is complete (its thread set) before its loop looks at it.
        std::promise<void> complete;
        auto thread =
            StartServerThread("ProcessReceive" + std::to_string(i),
                              [this, group, ready = complete.get_future().share()](std::stop_token token) {
                                  ready.wait();
                                  ProcessReceive(group, token);
                              });
        group->Thread = thread;
        {
            std::lock_guard lock(threadsMutex_);
            threadGroups_.push_back(group);
            threadGroupDict_.TryAdd(thread->ManagedThreadId(), group);
        }
        complete.set_value();
    }
}

void ServerCore::AddLoopEvent() {
    // Each job answers IsRunServer; the gate ends this run's jobs even when a new run has begun.
    jobGate_ = std::make_shared<JobGate>();
    auto gated = [gate = jobGate_](std::function<bool()> job) {
        return [gate, job = std::move(job)]() mutable { return gate->Run(job); };
    };
    taskIDs[0] = Timer().AddEvent("DataTrafficHandler", 1.0f, gated([this] { return DataTrafficHandler(); }));
    taskIDs[1] = Timer().AddEvent("SyncVarHandler", int32_t{0}, gated([this] { return SyncVarHandler(); }));
    taskIDs[2] = Timer().AddEvent("CheckOnLinePlayers", kCheckOnLinePlayersMs,
                                  gated([this] { return CheckOnLinePlayers(); }));
}

void ServerCore::StopThreads() {
    SetIsRunServer(false);
    if (jobGate_) jobGate_->Shut();
    std::map<std::string, std::shared_ptr<ServerThread>> threads;
    {
        std::lock_guard lock(threadsMutex_);
        threads.swap(threads_);
    }
    for (auto& [name, thread] : threads) thread->Interrupt();
    for (auto& [name, thread] : threads) thread->Join();
    // The loops have ended: the records they walked are not held past the run.
    std::lock_guard lock(snapshotMutex_);
    snapshot_.reset();
}

std::shared_ptr<const std::vector<ServerCore::PlayerPtr>> ServerCore::ClientSnapshot() {
    // The version is read before the table, so an array holds at least the set of its version; one
    // taken at a later version than this caller read serves it as it is (the version only grows), so
    // that callers that read the version at different moments do not take the table in turns.
    const size_t version = AllClients.Version();
    std::lock_guard lock(snapshotMutex_);
    if (!snapshot_ || version > snapshotVersion_) {
        snapshot_ = std::make_shared<const std::vector<PlayerPtr>>(AllClients.Values());
        snapshotVersion_ = version;
    }
    return snapshot_;
}

void ServerCore::WaitWhileRunning(std::stop_token token) const {
    while (IsRunServer() && !token.stop_requested()) ServerThread::IdleWait(token, 1);
}

}  // namespace Net::Server
