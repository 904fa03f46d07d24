// ServerCore: the start-up and shut-down sequences and the server's own hooks in the handler lists.

#include <utility>

#include "framework/base/logging/NDebug.h"
#include "framework/server/ServerCore.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;

namespace {
constexpr const char* kAlreadyRunning = "服务器已经运行，不可重新启动，请先关闭后在重启服务器";
}

void ServerCore::Start(uint16_t port) {
    // A core without a transport opens no socket, so a running flag counts as running too.
    if (Server || IsRunServer()) throw platform::InvalidOperationException(kAlreadyRunning);
    // Without a receive thread no accepted client would ever be read.
    if (MaxThread <= 0)
        throw platform::ArgumentOutOfRangeException(
            "MaxThread",
            "MaxThread must be at least 1 (one receive thread per group), was " + std::to_string(MaxThread));
    Port.store(port);
    RegisterEvent();
    InitUserID();
    if (Log && !logBound_) {
        boundLog_ = Event::LogHandler(this, Log);
        NDebug::BindLogAll(boundLog_);
        logBound_ = true;
    }
    OnStartingHandle.Invoke();
    ClaimInstance();
    // A Start that failed before left its own handlers in place.
    if (!ownRpc_) {
        AddRpc(Share::RpcTarget::BoxRef(*this), true, {});
        ownRpc_ = true;
    }
    CreateServerSocket(port);
    SetIsRunServer(true);
    StartSocketHandler();
    CreateSenderThread();
    CreateSceneTickThread();
    CreateOtherThread();
    AddLoopEvent();
    SetProcessThreads();
    AddDefaultScene();
    OnStartupCompletedHandle.Invoke();
}

void ServerCore::RegisterEvent() {
    // A Start that failed before left its hooks in place: each goes in once.
    RemoveOwnHooks();
    ownHooks_.starting = OnStartingHandle.Add([this] { OnStarting(); });
    ownHooks_.startupCompleted = OnStartupCompletedHandle.Add([this] { OnStartupCompleted(); });
    ownHooks_.hasConnect = OnHasConnectHandle.Add([this](const PlayerPtr& client) { OnHasConnect(client); });
    ownHooks_.removeClient =
        OnRemoveClientHandle.Add([this](const PlayerPtr& client) { OnRemoveClient(client); });
    ownHooks_.operationSync = OnOperationSyncHandle.Add(
        [this](const PlayerPtr& client, const Share::OperationList& list) { OnOperationSync(client, list); });
    ownHooks_.revdBuffer = OnRevdBufferHandle.Add(
        [this](const PlayerPtr& client, const Share::RPCModel& model) { OnReceiveBuffer(client, model); });
    ownHooks_.receiveFile = OnReceiveFileHandle.Add(
        [this](const PlayerPtr& client, const Share::FileData& data) { return OnReceiveFile(client, data); });
    ownHooks_.revdRTProgress = OnRevdRTProgressHandle.Add(
        [this](const PlayerPtr& client, const Share::RTProgress& p) { OnRevdRTProgress(client, p); });
    ownHooks_.sendRTProgress = OnSendRTProgressHandle.Add(
        [this](const PlayerPtr& client, const Share::RTProgress& p) { OnSendRTProgress(client, p); });

    if (!OnAddRpcHandle) {
        OnAddRpcHandle = [this](const platform::Boxed& target, bool append, const SyncVarCollect& collect) {
            AddRpcInternal(target, append, collect);
        };
    }
    if (!OnRemoveRpc) OnRemoveRpc = [this](const platform::Boxed& target) { RemoveRpcInternal(target); };
    if (!OnRPCExecute) {
        OnRPCExecute = [this](const PlayerPtr& client, const Share::RPCModel& model) {
            OnRpcExecuteInternal(client, model);
        };
    }
    if (!OnSerializeRPC) OnSerializeRPC = OnSerializeRpcInternal;
    if (!OnDeserializeRPC) OnDeserializeRPC = OnDeserializeRpcInternal;
    if (!OnSerializeOPT) OnSerializeOPT = OnSerializeOptInternal;
    if (!OnDeserializeOPT) OnDeserializeOPT = OnDeserializeOptInternal;
}

void ServerCore::RemoveOwnHooks() {
    OnStartingHandle.Remove(std::exchange(ownHooks_.starting, 0));
    OnStartupCompletedHandle.Remove(std::exchange(ownHooks_.startupCompleted, 0));
    OnHasConnectHandle.Remove(std::exchange(ownHooks_.hasConnect, 0));
    OnRemoveClientHandle.Remove(std::exchange(ownHooks_.removeClient, 0));
    OnOperationSyncHandle.Remove(std::exchange(ownHooks_.operationSync, 0));
    OnRevdBufferHandle.Remove(std::exchange(ownHooks_.revdBuffer, 0));
    OnReceiveFileHandle.Remove(std::exchange(ownHooks_.receiveFile, 0));
    OnRevdRTProgressHandle.Remove(std::exchange(ownHooks_.revdRTProgress, 0));
    OnSendRTProgressHandle.Remove(std::exchange(ownHooks_.sendRTProgress, 0));
}

void ServerCore::InitUserID() {
    UserIDStack.Clear();
    std::lock_guard lock(SyncRoot);
    CurrUserID.store(BeginUserID);
}

void ServerCore::Close() {
    SetIsRunServer(false);
    for (const PlayerPtr& client : AllClients.Values()) client->Dispose();
    // Disposed clients raise no removal, so their unfinished files are closed and deleted here.
    FileTransfer().CloseAll();
    AllClients.Clear();
    // No hold survives the run: its records are gone, and a new record at a freed address must not
    // inherit an entry.
    heldBytes_.Clear();
    Players.Clear();
    UIDClients.Clear();
    // The threads are joined below, which is what the grace pauses of a shut-down are for.
    Server.reset();
    ServerArgs.reset();
    ReleaseInstance();
    StopThreads();
    // Start registers the server's own handlers again.
    if (std::exchange(ownRpc_, false)) RemoveRpc(Share::RpcTarget::BoxRef(*this));
    ResetRun();
    RemoveOwnHooks();
    NDebug::Log("服务器已关闭！");
    if (logBound_) {
        NDebug::RemoveLogAll(boundLog_);
        boundLog_ = {};
        logBound_ = false;
    }
}

void ServerCore::ResetRun() {
    // A new run starts from nothing: the receive groups of this run have no thread any more, the
    // waiting clients are disposed, and the main scene's name must be free again.
    {
        std::lock_guard lock(threadsMutex_);
        threadGroups_.clear();
        threadGroupDict_.Clear();
    }
    threadNum.store(0);
    PlayerPtr waiting;
    while (QueueUp.TryDequeue(waiting)) {
    }
    for (const auto& [name, scene] : Scenes.Entries()) scene->RemoveScene();
    Scenes.Clear();
}

}  // namespace Net::Server
