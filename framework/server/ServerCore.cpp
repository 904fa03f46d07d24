/*
 * Constructs and destroys the server core and answers queries about its settings, threads and
 * clients. Construction registers the runtime types once per process, and destruction stops the
 * threads. The thread accessors copy results out under threadsMutex_, while the client views are
 * computed from AllClients and Players at each call. The timer and worker pool fall back to shared
 * ones when none was set.
 */
#include "framework/server/ServerCore.h"

#include <thread>

#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Server {

namespace {
std::atomic<int32_t> g_defaultPassword{Client::ClientBase::kDefaultPassword};

// hardware_concurrency may answer 0 when the count is unknown, so MaxThread starts at 1 or more.
int32_t ProcessorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int32_t>(n);
}

void RegisterServerTypes() {
    // If a registration throws, the flag stays unset and the next server constructed tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        Share::RegisterShareTypes();
        NetPlayer::RegisterType();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("Net.Server");
        platform::TypeBuilder<ServerCore>::Class(module, "Net.Server.ServerBase").Abstract().Done();
    });
}
}  // namespace

int32_t ServerCore::DefaultPassword() {
    return g_defaultPassword.load();
}
void ServerCore::SetDefaultPassword(int32_t value) {
    g_defaultPassword.store(value);
}

ServerCore::ServerCore() : MaxThread(ProcessorCount()) {
    RegisterServerTypes();
}

ServerCore::~ServerCore() {
    // ServerBase has already stopped the threads while its overrides still existed; this repeat is
    // harmless because StopThreads is idempotent.
    StopThreads();
}

std::string ServerCore::MainSceneName() const {
    std::lock_guard lock(settingsMutex_);
    return mainSceneName_;
}
void ServerCore::SetMainSceneName(std::string value) {
    std::lock_guard lock(settingsMutex_);
    mainSceneName_ = std::move(value);
}

void ServerCore::SetMD5CRC(bool value) {
    md5crc_.store(value);
    // 17 is the 1-byte head plus the 16 bytes of an MD5 digest.
    SetFrame(value ? 17 : 1);
}

std::vector<std::shared_ptr<ThreadGroup>> ServerCore::ThreadGroups() const {
    std::lock_guard lock(threadsMutex_);
    return threadGroups_;
}
std::shared_ptr<ThreadGroup> ServerCore::ThreadGroupOf(int32_t managedThreadId) const {
    std::lock_guard lock(threadsMutex_);
    std::shared_ptr<ThreadGroup> group;
    threadGroupDict_.TryGetValue(managedThreadId, group);
    return group;
}
std::vector<std::string> ServerCore::ThreadNames() const {
    std::lock_guard lock(threadsMutex_);
    std::vector<std::string> names;
    for (const auto& [name, thread] : threads_) names.push_back(name);
    return names;
}
std::shared_ptr<ServerThread> ServerCore::ThreadNamed(const std::string& name) const {
    std::lock_guard lock(threadsMutex_);
    auto it = threads_.find(name);
    // The returned pointer shares ownership, so the thread object outlives the lock; an unknown
    // name gives null.
    return it == threads_.end() ? nullptr : it->second;
}

std::vector<ServerCore::PlayerPtr> ServerCore::Clients() const {
    std::vector<PlayerPtr> clients;
    for (const PlayerPtr& client : AllClients.Values())
        if (client->Login.load()) clients.push_back(client);
    return clients;
}
std::vector<ServerCore::PlayerPtr> ServerCore::UnClients() const {
    std::vector<PlayerPtr> clients;
    for (const PlayerPtr& client : AllClients.Values())
        if (!client->Login.load()) clients.push_back(client);
    return clients;
}
int32_t ServerCore::UnClientNumber() const {
    // With 10 connections and 7 Players entries this gives 3. SignOutInternal leaves the Players
    // entry in place, so the result can be lower than the size of UnClients().
    return static_cast<int32_t>(AllClients.Count()) - static_cast<int32_t>(Players.Count());
}

Event::TimerEvent& ServerCore::Timer() const {
    return timer_ != nullptr ? *timer_ : Event::ThreadManager::Event();
}
void ServerCore::SetWorkerPool(platform::ThreadPool* pool) {
    // Held as a plain pointer and not owned, so the pool must outlive its use here.
    pool_ = pool;
    rpcAdapter_.SetWorkerPool(pool);
}
platform::ThreadPool& ServerCore::WorkerPool() const {
    return pool_ != nullptr ? *pool_ : platform::ThreadPool::Shared();
}

}  // namespace Net::Server
