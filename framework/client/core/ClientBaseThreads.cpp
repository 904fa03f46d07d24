// ClientBase: its receive thread, its timer jobs on the event thread and the per-frame hand-over of
// queued work to the main thread.

#include <pthread.h>

#include <algorithm>

#include <fmt/format.h>

#include "framework/base/config/ScriptHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Client {

using Event::NDebug;

namespace {
// The client whose receive thread or timer job the calling thread is running, if any.
thread_local const ClientBase* t_ownThreadOf = nullptr;
// The stop flag of the client thread the calling thread is, if any.
thread_local const std::atomic<bool>* t_stop = nullptr;

struct OwnThreadScope {
    explicit OwnThreadScope(const ClientBase* client) : previous(t_ownThreadOf) { t_ownThreadOf = client; }
    ~OwnThreadScope() { t_ownThreadOf = previous; }
    const ClientBase* previous;
};

constexpr int32_t kFlowPeriodMs = 1000;
}  // namespace

bool ClientBase::OnOwnThread() const {
    return t_ownThreadOf == this;
}

bool ClientBase::ThreadStopRequested() {
    return t_stop != nullptr && t_stop->load();
}

namespace {
// A timer job of `client`: each run is admitted by the client's lifeline (once the client has gone the
// job ends at its next run) and runs `body` as the client's own thread. The job holds the lifeline
// itself (a few bytes).
template <class Life, class Body>
auto GuardedJob(const ClientBase* client, Life life, Body body) {
    return [client, life = std::move(life), body = std::move(body)]() -> bool {
        if (!life->Enter()) return false;
        bool again = false;
        {
            OwnThreadScope scope(client);
            try {
                again = body();
            } catch (...) {
                life->Leave();
                throw;
            }
        }
        life->Leave();
        return again;
    };
}
}  // namespace

int32_t ClientBase::AddJob(const std::string& name, int32_t periodMs, std::function<bool()> body) {
    return Timer().AddEvent(name, periodMs, GuardedJob(this, lifeline_, std::move(body)));
}

void ClientBase::RunOnPool(std::function<void()> body) {
    auto life = lifeline_;
    if (!life->Enter()) return;
    platform::ThreadPool& pool = pool_ != nullptr ? *pool_ : platform::ThreadPool::Shared();
    const bool queued = pool.Queue([life, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            life->Leave();
            throw;
        }
        life->Leave();
    });
    if (!queued) life->Leave();
}

// ---- threads ----

void ClientBase::StartupThread() {
    AbortedThread();
    Connected.store(true);
    if (IsMultiThread) {
        StartThread("ReceiveHandle", [this] { ReceiveHandle(); });
    } else {
        singleReceiveHandlerID = AddJob("SingleReceiveHandler", 0, [this] { return SingleReceiveHandler(); });
    }
    networkFlowHandlerID =
        AddJob("NetworkFlowHandler", kFlowPeriodMs, [this] { return NetworkFlowHandler(); });
    heartHandlerID = AddJob("HeartHandler", HeartInterval(), [this] { return HeartHandler(); });
    {
        std::lock_guard lock(RpcSyncRoot());
        syncVarJobResting_ = false;
    }
    syncVarHandlerID = AddJob("SyncVarHandler", 0, [this] {
        SyncVarJob();
        return Connected.load();
    });
    if (const int32_t was = sendHandlerID.exchange(0); was != 0) Timer().RemoveEvent(was);
    // What an idle send job reads at every run, handed to the timer list so that one pass over many
    // clients asks for all of it at once: the lifeline, the object's dispatch table pointer, the
    // connection flag, the operation list, each queue's mark fields and the mark word with the loop
    // counter.
    const Event::TimerEvent::WarmSet sendJobReads{
        lifeline_.get(),          this,       &Connected, &operations, rPCModels.MarkFields(),
        rtRPCModels.MarkFields(), &sendMarks_};
    sendHandlerID = Timer().AddEvent("SendHandler", sendInterval_.load(),
                                     GuardedJob(this, lifeline_, [this] { return SendDataHandler(); }), false,
                                     sendJobReads);
    if (!UseMainThread) updateHandlerID = AddJob("UpdateHandle", 0, [this] { return UpdateHandler(); });
}

void ClientBase::StartThread(const std::string& threadKey, std::function<void()> start) {
    std::lock_guard lock(threadMutex_);
    auto it = threadDic_.find(threadKey);
    if (it != threadDic_.end()) {
        if (!it->second->ended.load() && !it->second->stop.load()) return;
        it->second->stop.store(true);
        if (it->second->thread.joinable()) {
            if (it->second->thread.get_id() == std::this_thread::get_id())
                retired_.push_back(it->second);
            else
                it->second->thread.join();
        }
        threadDic_.erase(it);
    }
    auto own = std::make_shared<OwnThread>();
    own->thread = std::thread([this, own, threadKey, start = std::move(start)] {
        pthread_setname_np(pthread_self(), threadKey.substr(0, 15).c_str());
        OwnThreadScope scope(this);
        t_stop = &own->stop;
        try {
            start();
        } catch (const std::exception& error) {
            NDebug::LogError(threadKey + ":" + platform::FullTextOf(error));
        }
        own->ended.store(true);
    });
    threadDic_.emplace(threadKey, std::move(own));
}

void ClientBase::JoinRetiredThreads() {
    std::vector<std::shared_ptr<OwnThread>> retired;
    {
        std::lock_guard lock(threadMutex_);
        retired.swap(retired_);
    }
    for (auto& own : retired) {
        if (!own->thread.joinable()) continue;
        if (own->thread.get_id() == std::this_thread::get_id())
            own->thread.detach();
        else
            own->thread.join();
    }
}

bool ClientBase::HasThread(const std::string& name) const {
    std::lock_guard lock(threadMutex_);
    auto it = threadDic_.find(name);
    return it != threadDic_.end() && !it->second->ended.load();
}

void ClientBase::AbortedThread() {
    std::map<std::string, std::shared_ptr<OwnThread>> threads;
    {
        std::lock_guard lock(threadMutex_);
        threads.swap(threadDic_);
    }
    for (auto& [name, own] : threads) own->stop.store(true);
    // A receive thread waiting on an interruptible link wakes now instead of at its wait's bound.
    if (!threads.empty()) {
        if (auto transport = Client()) transport->Interrupt();
    }
    for (auto& [name, own] : threads) {
        if (!own->thread.joinable()) continue;
        // A thread never joins itself: reached from its own receive loop, it ends by itself once
        // Connected is false and the destructor joins it.
        if (own->thread.get_id() == std::this_thread::get_id()) {
            std::lock_guard lock(threadMutex_);
            retired_.push_back(own);
        } else {
            own->thread.join();
        }
    }
    auto& timer = Timer();
    for (std::atomic<int32_t>* id : {&networkFlowHandlerID, &heartHandlerID, &syncVarHandlerID,
                                     &updateHandlerID, &singleReceiveHandlerID, &checkRpcHandleID}) {
        const int32_t was = id->exchange(0);
        if (was != 0) timer.RemoveEvent(was);
    }
}

// ---- main-thread hand-over ----

void ClientBase::InvokeInMainThread(std::function<void()> action) {
    WorkerQueue.Enqueue(std::move(action));
}

void ClientBase::NetworkTick() {
    for (int32_t n = WorkerQueue.Count(); n > 0; --n) {
        std::function<void()> action;
        if (!WorkerQueue.TryDequeue(action)) break;
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& error) {
            // A failing connection callback must not take the frame loop down: it is logged and the
            // work behind it waits for the next tick.
            NDebug::LogError("网络事件回调异常:" + platform::FullTextOf(error));
            return;
        }
    }
    auto& rpcWork = RpcWorkQueue();
    for (int32_t n = rpcWork.Count(); n > 0; --n) {
        std::shared_ptr<Share::IRPCData> rpc;
        if (!rpcWork.TryDequeue(rpc)) break;
        if (!rpc) continue;
        const auto* method = rpc->method();
        const std::string name = method != nullptr ? method->Name() : std::string();
        if (LogRpc) {
            const auto* type = rpc->target().Type();
            const std::string key = (type != nullptr ? type->FullName() : std::string()) + "." + name;
            const auto& cache = Helper::ScriptHelper::Cache();
            auto it = cache.find(key);
            const Helper::SequencePoint point = it != cache.end() ? it->second : Helper::SequencePoint();
            NDebug::Log(fmt::format("RPC:{0} () (at {1}:{2}) \n", Share::RPCMethod::MethodText(method),
                                    point.FilePath, point.StartLine));
        }
        try {
            OnInvokeRpc(rpc);
        } catch (const platform::Exception& error) {
            if (error.Kind() == platform::ExceptionKind::Argument) {
                NDebug::LogError("参数不匹配! 请检查服务器Send或SendRT时的参数是否与" + name +
                                 "方法的参数类型一致? 参数类型必须一致性! 详细信息:" + error.FullText());
            } else {
                NDebug::LogError(name + "方法内部发生错误! 详细信息:" + error.FullText());
            }
        } catch (const std::exception& error) {
            NDebug::LogError(name + "方法内部发生错误! 详细信息:" + platform::FullTextOf(error));
        }
    }
}

bool ClientBase::UpdateHandler() {
    try {
        NetworkTick();
    } catch (const std::exception& error) {
        // Off the main thread there is no frame loop to take the error.
        NDebug::LogError(platform::FullTextOf(error));
    }
    return openClient.load();
}

void ClientBase::SyncVarHandler() {
    try {
        auto bytes = Helper::SyncVarHelper::CheckSyncVar(*this, true);
        if (bytes) SendRT(Share::NetCmd::SyncVarP2P, bytes);
    } catch (const std::exception& error) {
        NDebug::LogError("同步变量异常:" + platform::FullTextOf(error));
    }
}

// ---- the sync-variable job ----
// It runs at every pass of the event thread while the client has synchronised variables. With none it
// rests at a long period: every registration reaches the table through SyncVarDic() under the registry
// lock, which wakes it (through the stepping thread, the one thread that may move a due time while the
// scheduler runs the job), so a first variable is checked at the next pass or the one after.

namespace {
constexpr uint64_t kRestingSyncVarPeriodMs = 100;
}  // namespace

void ClientBase::SyncVarJob() {
    try {
        System::ByteArray bytes;
        {
            std::lock_guard lock(RpcSyncRoot());
            auto& variables = RpcHandlerTables::SyncVarDic();
            if (variables.Count() == 0) {
                if (!syncVarJobResting_) {
                    syncVarJobResting_ = true;
                    SetSyncVarJobPeriod(kRestingSyncVarPeriodMs);
                }
                return;
            }
            if (syncVarJobResting_) {
                // Filled without the waking accessor: back to every pass from here.
                syncVarJobResting_ = false;
                SetSyncVarJobPeriod(0);
            }
            bytes = Helper::SyncVarHelper::CheckSyncVar(true, variables);
        }
        if (bytes) SendRT(Share::NetCmd::SyncVarP2P, bytes);
    } catch (const std::exception& error) {
        NDebug::LogError("同步变量异常:" + platform::FullTextOf(error));
    }
}

void ClientBase::SetSyncVarJobPeriod(uint64_t periodMs) {
    if (auto job = Timer().GetEvent(syncVarHandlerID.load())) job->timeMax.store(periodMs);
}

System::MyDictionary<uint16_t, std::shared_ptr<Share::SyncVarInfo>>& ClientBase::SyncVarDic() {
    std::lock_guard lock(RpcSyncRoot());
    if (syncVarJobResting_) {
        syncVarJobResting_ = false;
        // A one-off action on the stepping thread: it makes the job due at once and every pass again.
        Timer().AddEvent(0.0f, [this, life = lifeline_] {
            if (!life->Enter()) return;
            if (const int32_t job = syncVarHandlerID.load(); job != 0) Timer().ResetTimeInterval(job, 0);
            life->Leave();
        });
    }
    return RpcHandlerTables::SyncVarDic();
}

void ClientBase::OnInvokeRpc(const std::shared_ptr<Share::IRPCData>& rpc) {
    rpc->Invoke();
}

// ---- errors and traffic ----

void ClientBase::NetworkException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::ObjectDisposedException& ex) {
        Close(true, 1000);
        NDebug::LogError("客户端已被释放!" + ex.FullText());
    } catch (const platform::SocketException& ex) {
        networkState.store(NetworkState::ConnectLost);
        Connected.store(false);
        InvokeInMainThread(OnConnectLostHandle.Snapshot());
        ClearSendQueues();
        NDebug::LogError("连接中断!" + ex.FullText());
    } catch (const platform::ThreadAbortException&) {
    } catch (const std::exception& ex) {
        if (Connected.load()) NDebug::LogError("发送或接收异常:" + platform::FullTextOf(ex));
    } catch (...) {
        if (Connected.load()) NDebug::LogError("发送或接收异常:");
    }
}

bool ClientBase::NetworkFlowHandler() {
    // Each counter is taken and zeroed in one step: what the other threads add meanwhile counts for the
    // next second instead of being lost between a read and a reset.
    const int32_t sent = sendCount.exchange(0);
    const int32_t received = receiveCount.exchange(0);
    const Share::Dataflow flow{sendAmount.exchange(0),
                               sent,
                               receiveAmount.exchange(0),
                               received,
                               resolveAmount.exchange(0),
                               sendLoopNum.exchange(0),
                               revdLoopNum.exchange(0),
                               outflowTotal.fetch_add(sent) + sent,
                               inflowTotal.fetch_add(received) + received};
    if (!OnNetworkDataTraffic.Empty()) {
        try {
            OnNetworkDataTraffic(flow);
        } catch (const std::exception& error) {
            NDebug::LogError(platform::FullTextOf(error));
        }
    }
    return Connected.load();
}

}  // namespace Net::Client
