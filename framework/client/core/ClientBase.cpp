/*
 * Runs the outer life of a client connection: opening it, taking the server's identify reply,
 * wiring handlers and adapters, and tearing it down. Connect prepares hooks and state, hands the
 * attempt to ConnectResult and returns a task that waits, frame by frame, for the outcome
 * delivered on the main thread. OnIdentifyReply publishes the user id from the parsing thread, and
 * only while the bytes come from the client's current link. Close ends whatever is running through
 * EndLink, then empties the queues and resets the id. Threads meet on atomics and small mutexes,
 * one each for the link, the address, the identity and the handshake number.
 */
#include "framework/client/core/ClientBase.h"

#include <chrono>
#include <condition_variable>
#include <thread>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/channels/ClientChannels.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/client/core/ShareTypes.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/tasks/FrameAwaiters.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

namespace {
std::atomic<int32_t> g_defaultPassword{ClientBase::kDefaultPassword};
// Does not own the client. Connect and Close change it by compare-exchange, so a second client
// neither takes the slot from the first nor clears it when it closes.
std::atomic<ClientBase*> g_instance{nullptr};
}  // namespace

int32_t ClientBase::DefaultPassword() {
    return g_defaultPassword.load();
}
void ClientBase::SetDefaultPassword(int32_t value) {
    g_defaultPassword.store(value);
}
ClientBase* ClientBase::Instance() {
    return g_instance.load();
}
void ClientBase::SetInstance(ClientBase* client) {
    g_instance.store(client);
}

ClientBase::ClientBase() : lifeline_(std::make_shared<Lifeline>()) {
    // The default codecs name the shared message types; they must be registered before the first
    // call or batch is serialized.
    Share::RegisterShareTypes();
}

ClientBase::ClientBase(bool useMainThread) : ClientBase() {
    UseMainThread = useMainThread;
}

// Inside a destructor the virtual Close resolves to ClientBase::Close, so a subclass that
// overrides it, or any virtual member it uses, has to close in its own destructor first.
ClientBase::~ClientBase() {
    try {
        if (openClient.load()) Close(true, 1000);
    } catch (...) {
        // the clean-up below goes on whatever Close did
    }
    // Runs even when the client was already closed or Close threw: no job or thread may outlive
    // the members they use.
    StopJobsAndThreads();
    ClientBase* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

void ClientBase::StopJobsAndThreads() {
    // Timer jobs and the handshake hold `this`; wait for those running and stop new ones.
    lifeline_->Kill(OnOwnThread());
    try {
        AbortedThread();
        JoinRetiredThreads();
    } catch (...) {
    }
    // The exchange hands the id to one caller only, so a second run of this method finds 0 and
    // removes nothing.
    if (const int32_t id = sendHandlerID.exchange(0); id != 0) Timer().RemoveEvent(id);
}

Event::TimerEvent& ClientBase::Timer() const {
    return timer_ != nullptr ? *timer_ : Event::ThreadManager::Event();
}

// Gives a counted copy, so the caller's link stays alive even if another thread replaces or clears
// client_ meanwhile.
std::shared_ptr<IClientTransport> ClientBase::Client() const {
    std::lock_guard lock(clientMutex_);
    return client_;
}

void ClientBase::SetClient(std::shared_ptr<IClientTransport> client) {
    {
        std::lock_guard lock(clientMutex_);
        client_ = std::move(client);
    }
    MarkKeptBytes();  // a link set from outside may already keep bytes
}

std::string ClientBase::Host() const {
    std::lock_guard lock(addressMutex_);
    return host_;
}
int32_t ClientBase::Port() const {
    std::lock_guard lock(addressMutex_);
    return port_;
}
void ClientBase::SetHost(std::string value) {
    std::lock_guard lock(addressMutex_);
    host_ = std::move(value);
}
void ClientBase::SetPort(int32_t value) {
    std::lock_guard lock(addressMutex_);
    port_ = value;
}
void ClientBase::SetAddress(std::string h, int32_t p) {
    std::lock_guard lock(addressMutex_);
    host_ = std::move(h);
    port_ = p;
}
// One lock covers both fields, so a reconnection never pairs the host of one SetAddress with the
// port of another.
std::pair<std::string, int32_t> ClientBase::Address() const {
    std::lock_guard lock(addressMutex_);
    return {host_, port_};
}

std::string ClientBase::Identify() const {
    std::lock_guard lock(identifyMutex_);
    return identify_;
}

void ClientBase::SetMD5CRC(bool value) {
    md5crc_ = value;
    SetFrame(value ? 17 : 1);
}

// With no send job (id 0) only the stored value changes. GetEvent may find nothing if the job has
// ended since the id was read, hence the test.
void ClientBase::SetSendInterval(int32_t value) {
    sendInterval_.store(value);
    if (sendHandlerID != 0) {
        if (auto ev = Timer().GetEvent(sendHandlerID)) ev->timeMax.store(static_cast<uint64_t>(value));
    }
}

// Empty means empty at that moment: a model queued by another thread during the loops can remain.
// Close calls it once Connected is false, when Admit turns new sends away.
void ClientBase::ClearSendQueues() {
    RPCModel dropped;
    while (rPCModels.TryDequeue(dropped)) {
    }
    while (rtRPCModels.TryDequeue(dropped)) {
    }
}

// ---- connect ----

namespace {

// What a connect's task waits for: the outcome, set on the main thread's delivery, or the end of the
// delivery (`pending` gone) without it.
struct ConnectOutcome {
    // Stored after `ok`, so a reader that sees `done` also sees the final result.
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
};

// Both parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first suspension.
platform::Task<bool> AwaitOutcome(std::shared_ptr<ConnectOutcome> outcome, std::weak_ptr<void> pending) {
    // Checked once per frame (a plain loop: no condition object lives across the suspension).
    while (!outcome->done.load() && !pending.expired()) co_await platform::NextFrame();
    // `done` is read again on purpose. The delivery can finish and release `pending` between the
    // loop's two tests; the loop then ends on the expired pointer, yet the outcome is there and
    // counts. Without an outcome the answer is false.
    co_return outcome->done.load() && outcome->ok.load();
}

// An outcome already known: `done` is set before the wait begins, so the loop body never runs and
// the empty `pending` does not matter.
platform::Task<bool> Finished(bool ok) {
    auto outcome = std::make_shared<ConnectOutcome>();
    outcome->ok.store(ok);
    outcome->done.store(true);
    return AwaitOutcome(std::move(outcome), {});
}

}  // namespace

platform::Task<bool> ClientBase::Connect() {
    const auto [h, p] = Address();
    return Connect(h, p, -1, nullptr);
}
platform::Task<bool> ClientBase::Connect(ResultCallback result) {
    const auto [h, p] = Address();
    return Connect(h, p, -1, std::move(result));
}
platform::Task<bool> ClientBase::Connect(const std::string& h, int32_t p) {
    return Connect(h, p, -1, nullptr);
}
platform::Task<bool> ClientBase::Connect(const std::string& h, int32_t p, ResultCallback result) {
    return Connect(h, p, -1, std::move(result));
}

// Takes one of three ways: refused while another connect is under way, settled at once when a link
// is already present, or a new attempt through ConnectResult. An open client is closed first,
// which can block the caller for about a second.
platform::Task<bool> ClientBase::Connect(const std::string& h, int32_t p, int32_t local,
                                         ResultCallback result) {
    // Calling an empty std::function throws, so a no-op stands in and the paths below call
    // `result` without testing it.
    if (!result) result = [](bool) {};
    if (networkState.load() == NetworkState::Connection) {
        NDebug::Log("连接服务器中,请稍等...");
        return Finished(false);
    }
    if (openClient.load()) {
        Close(true, 1000);
        NDebug::Log("连接服务器中,请稍等...");
    }
    // Must follow the Close above, which resets the open flag, the state and the instance slot
    // that are set here.
    openClient.store(true);
    networkState.store(NetworkState::Connection);
    ClientBase* none = nullptr;
    g_instance.compare_exchange_strong(none, this);

    InstallDefaultRpcHooks();
    // Only empty hooks are filled here and below, so those an adapter installed before Connect
    // stay in force. The lambdas hold a bare `this`: a hook copied out of the client must not be
    // called after the client is gone.
    OnRPCExecute.SetIfEmpty([this](const RPCModel& m) { PushRpcData(m); });
    ChangeCodecs([this](CodecHooks& hooks) {
        if (!hooks.serializeRpc)
            hooks.serializeRpc = [this](const RPCModel& m) { return OnSerializeRpcInternal(m); };
        if (!hooks.deserializeRpc) {
            hooks.deserializeRpc = [this](const System::ByteArray& b, int32_t i, int32_t c) {
                return OnDeserializeRpcInternal(b, i, c);
            };
        }
        if (!hooks.serializeOpt)
            hooks.serializeOpt = [this](const Share::OperationList& l) { return OnSerializeOptInternal(l); };
        if (!hooks.deserializeOpt) {
            hooks.deserializeOpt = [this](const System::ByteArray& b, int32_t i, int32_t c) {
                return OnDeserializeOptInternal(b, i, c);
            };
        }
    });
    // The client's own handlers (it declares none of its own until the registry is wired).
    AddRpcHandle(platform::Boxed(), false);

    // Reached with a link only when one was set beforehand, since Close clears it. Here `result`
    // runs directly inside this call, not at a later NetworkTick.
    if (auto existing = Client()) {
        if (!Connected.load()) {
            existing->Close();
            SetClient(nullptr);
            networkState.store(NetworkState::ConnectLost);
            InvokeInMainThread(OnConnectLostHandle.Snapshot());
            NDebug::LogError("服务器连接中断!");
            AbortedThread();
            result(false);
        } else {
            result(true);
        }
        return Finished(Connected.load());
    }
    SetAddress(h, p);
    // The result runs at the main thread's delivery, then releases the task; `pending` lives as long as
    // the delivery can still happen.
    auto outcome = std::make_shared<ConnectOutcome>();
    // Connect's own reference ends when it returns, leaving those held by copies of `deliver`. If
    // the last copy is destroyed without being called, the weak pointer expires and the task
    // completes false instead of waiting for ever.
    auto pending = std::make_shared<char>(0);
    ResultCallback deliver = [result = std::move(result), outcome, pending](bool ok) {
        // Runs before the outcome is stored, so code awaiting the task resumes after the callback
        // has finished. If it throws, `done` stays false and the task ends false once `deliver` is
        // released.
        result(ok);
        outcome->ok.store(ok);
        outcome->done.store(true);
    };
    ConnectResult(h, p, local, [this, deliver = std::move(deliver)](bool ok) { OnConnected(ok, deliver); });
    return AwaitOutcome(std::move(outcome), pending);
}

// ---- handlers and adapters ----

void ClientBase::BindNetworkHandle(const std::shared_ptr<Share::INetworkHandle>& n) {
    // The object's address is the key that RemoveNetworkHandle looks for. Each listener holds a
    // shared pointer, so the client keeps the handler alive until it is removed. `n` must not be
    // null: the listeners call through it unchecked.
    const void* key = n.get();
    OnConnectedHandle.Add([n] { n->OnConnected(); }, key);
    OnConnectFailedHandle.Add([n] { n->OnConnectFailed(); }, key);
    OnConnectLostHandle.Add([n] { n->OnConnectLost(); }, key);
    OnDisconnectHandle.Add([n] { n->OnDisconnect(); }, key);
    OnReconnectHandle.Add([n] { n->OnReconnect(); }, key);
    OnTryToConnectHandle.Add([n] { n->OnTryToConnect(); }, key);
    OnCloseConnectHandle.Add([n] { n->OnCloseConnect(); }, key);
    OnWhenQueuing.Add([n](int32_t total, int32_t count) { n->OnWhenQueuing(total, count); }, key);
    OnQueueCancellation.Add([n] { n->OnQueueCancellation(); }, key);
    OnServerFull.Add([n] { n->OnServerFull(); }, key);
}

// Takes off one binding per call: a handler bound twice is notified twice and needs two removals.
// An event already queued with its snapshot still reaches the handler afterwards.
void ClientBase::RemoveNetworkHandle(const std::shared_ptr<Share::INetworkHandle>& n) {
    const void* key = n.get();
    OnConnectedHandle.RemoveKey(key);
    OnConnectFailedHandle.RemoveKey(key);
    OnConnectLostHandle.RemoveKey(key);
    OnDisconnectHandle.RemoveKey(key);
    OnReconnectHandle.RemoveKey(key);
    OnTryToConnectHandle.RemoveKey(key);
    OnCloseConnectHandle.RemoveKey(key);
    OnWhenQueuing.RemoveKey(key);
    OnQueueCancellation.RemoveKey(key);
    OnServerFull.RemoveKey(key);
}

// The tokens from Add are not kept and no key is given, so a listener added here cannot be removed
// singly. States without a case are ignored silently.
void ClientBase::AddStateHandler(NetworkState listen, std::function<void()> action) {
    switch (listen) {
        case NetworkState::Connected:
            OnConnectedHandle.Add(std::move(action));
            break;
        case NetworkState::ConnectFailed:
            OnConnectFailedHandle.Add(std::move(action));
            break;
        case NetworkState::TryToConnect:
            OnTryToConnectHandle.Add(std::move(action));
            break;
        case NetworkState::Disconnect:
            OnDisconnectHandle.Add(std::move(action));
            break;
        case NetworkState::ConnectLost:
            OnConnectLostHandle.Add(std::move(action));
            break;
        case NetworkState::ConnectClosed:
            OnCloseConnectHandle.Add(std::move(action));
            break;
        case NetworkState::Reconnect:
            OnReconnectHandle.Add(std::move(action));
            break;
        case NetworkState::OnQueueCancellation:
            OnQueueCancellation.Add(std::move(action));
            break;
        default:
            break;
    }
}

// The first matching interface wins: an adapter that implements both serialization and RPC is
// installed for serialization only. A null adapter fails every cast and ends in the exception.
void ClientBase::AddAdapter(const std::shared_ptr<Share::IAdapter>& adapter) {
    if (std::dynamic_pointer_cast<Share::ISerializeAdapter>(adapter)) {
        AddAdapter(Share::AdapterType::Serialize, adapter);
    } else if (std::dynamic_pointer_cast<Share::IRPCAdapter<>>(adapter)) {
        AddAdapter(Share::AdapterType::RPC, adapter);
    } else if (std::dynamic_pointer_cast<Share::INetworkEvtAdapter>(adapter)) {
        AddAdapter(Share::AdapterType::NetworkEvt, adapter);
    } else {
        throw platform::Exception(
            "无法识别的适配器!， 注意: IRPCAdapter<Player>是服务器的RPC适配器，IRPCAdapter是客户端适配器！");
    }
}

// An adapter that does not fit `type` is ignored without a log line. Serialize and RPC adapters
// replace the hooks in force, while a network-event adapter is added beside those already bound.
void ClientBase::AddAdapter(Share::AdapterType type, const std::shared_ptr<Share::IAdapter>& adapter) {
    switch (type) {
        case Share::AdapterType::Serialize: {
            auto a = std::dynamic_pointer_cast<Share::ISerializeAdapter>(adapter);
            if (!a) return;
            ChangeCodecs([&a](CodecHooks& hooks) { hooks = CodecHooks::Of(a); });
            break;
        }
        case Share::AdapterType::RPC: {
            auto a = std::dynamic_pointer_cast<Share::IRPCAdapter<>>(adapter);
            if (!a) return;
            OnAddRpcHandle = [a](const platform::Boxed& t, bool append, const SyncVarCollect& collect) {
                a->AddRpcHandle(t, append, collect);
            };
            OnRPCExecute = [a](const RPCModel& m) { a->OnRpcExecute(m); };
            OnRemoveRpc = [a](const platform::Boxed& t) { a->RemoveRpc(t); };
            OnRpcTaskRegister = [a](uint16_t h, const std::string& f) { return a->OnRpcTaskRegister(h, f); };
            break;
        }
        case Share::AdapterType::NetworkEvt:
            if (auto a = std::dynamic_pointer_cast<Share::INetworkEvtAdapter>(adapter)) BindNetworkHandle(a);
            break;
    }
}

// ---- identify reply ----

void ClientBase::OnIdentifyReply(System::Segment& segment, int32_t end) {
    // The reply holds a 32-bit user id and an identity string, then an optional tail: adapter
    // name, one encrypt byte, 32-bit password, 32-bit version. Nothing is published until the
    // whole has been looked at.
    uint32_t uid = 0;
    std::string identity;
    if (!detail::ReadUInt32(segment, end, uid) || !detail::ReadString(segment, end, identity)) {
        NDebug::LogError(fmt::format("[{0}]身份验证回复数据不完整!", UID.load()));
        return;
    }
    if (!FromCurrentLink()) {
        // An attempt ended by Close still reading its link: its id belongs to no attempt of now.
        NDebug::LogError(fmt::format("[{0}]身份验证回复来自已关闭的连接, 已丢弃!", uid));
        return;
    }
    // The tail is read before the id is published, so that an adapter it names is installed before the
    // handshake loop sees the id and goes on.
    if (segment.Position() < end) {
        std::string typeName;
        uint32_t password = 0;
        uint32_t version = 0;
        // The position test guards the single ReadByte below, which is not given `end`. A broken
        // tail is only logged: the id and identity already read are still published.
        if (!detail::ReadString(segment, end, typeName) || segment.Position() >= end) {
            NDebug::LogError(fmt::format("[{0}]身份验证回复数据不完整!", uid));
        } else {
            const bool encrypt = segment.ReadByte() == 1;
            if (!detail::ReadUInt32(segment, end, password) || !detail::ReadUInt32(segment, end, version)) {
                NDebug::LogError(fmt::format("[{0}]身份验证回复数据不完整!", uid));
            } else {
                if (static_cast<int32_t>(version) != Version) {
                    // The listeners are fixed now, on the parsing thread, and called later on the
                    // main thread.
                    auto handler = OnUpdateVersion.Snapshot();
                    if (handler)
                        InvokeInMainThread([handler, version] { handler(static_cast<int32_t>(version)); });
                }
                if (!typeName.empty()) {
                    try {
                        InstallNamedAdapter(typeName, encrypt, static_cast<int32_t>(password));
                    } catch (...) {
                        // During the handshake the failure is the connect's (its loop raises it); a later
                        // reply's is logged and the adapter in force stays.
                        if (UID.load() != 0) {
                            NDebug::LogError("身份验证回复:" +
                                             platform::FullTextOf(std::current_exception()));
                            return;
                        }
                        std::lock_guard lock(identifyMutex_);
                        // UID stays 0 here, and the handshake picks the error up through
                        // ThrowIfIdentifyFailed, which raises it on its own thread.
                        identifyError_ = std::current_exception();
                        return;
                    }
                }
            }
        }
    }
    // Published in one step with the link check, so that a Close either clears the id after it (its
    // link goes first) or makes this reply stale.
    std::lock_guard link(clientMutex_);
    // Compared directly instead of through FromCurrentLink, which would lock the non-recursive
    // clientMutex_ a second time and deadlock.
    if (detail::ReceivingScope::current != nullptr && client_.get() != detail::ReceivingScope::current) {
        NDebug::LogError(fmt::format("[{0}]身份验证回复来自已关闭的连接, 已丢弃!", uid));
        return;
    }
    PreUserId.store(static_cast<int32_t>(uid));
    {
        std::lock_guard lock(identifyMutex_);
        identify_ = identity;
    }
    // Stored last, since a nonzero UID is the sign that the handshake may go on; PreUserId and the
    // identity are in place by then.
    UID.store(static_cast<int32_t>(uid));
}

// With no receiving scope on this thread there is no foreign link to suspect, so the answer is
// true. The answer holds only for the moment, which is why OnIdentifyReply checks again under the
// lock.
bool ClientBase::FromCurrentLink() const {
    const IClientTransport* from = detail::ReceivingScope::current;
    if (from == nullptr) return true;
    std::lock_guard lock(clientMutex_);
    return client_.get() == from;
}

void ClientBase::ThrowIfIdentifyFailed() {
    std::exception_ptr error;
    {
        std::lock_guard lock(identifyMutex_);
        // Moved out under the lock and rethrown after it is released; the exchange leaves null, so
        // one failure is raised once.
        error = std::exchange(identifyError_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

// ---- disconnect and close ----

void ClientBase::Disconnect(bool reuseSocket) {
    // The notice is queued and written while Connected is still true, as Admit drops sends once it
    // is false. Unlike Close, this leaves openClient set and the link object in place. The changed
    // state also keeps a later Close from sending a second notice.
    networkState.store(NetworkState::Disconnect);
    Send(NetCmd::Disconnect, System::NewByteArray(0));
    SendDirect();
    Connected.store(false);
    if (auto transport = Client()) transport->Disconnect(reuseSocket);
    InvokeInMainThread(OnDisconnectHandle.Snapshot());
}

void ClientBase::FlushForClose() {
    try {
        SendDirect();
    } catch (const std::exception& error) {
        NDebug::LogError("发送或接收异常:" + platform::FullTextOf(error));
    }
}

void ClientBase::EndLink(bool await, int32_t millisecondsTimeout) {
    PendingReport ended;
    {
        std::lock_guard lock(handshakeMutex_);
        ++handshakeGeneration_;                     // a handshake in flight is stale from here on
        ended = std::exchange(pendingReport_, {});  // and its failure is reported below
    }
    openClient.store(false);
    networkState.store(NetworkState::ConnectClosed);
    Connected.store(false);
    InvokeInMainThread(OnCloseConnectHandle.Snapshot());
    // Null until the side channels are first used.
    if (channels_) channels_->OnClientClose();
    if (await && millisecondsTimeout > 0 && !OnOwnThread())
        platform::Clock::Sleep(static_cast<uint64_t>(millisecondsTimeout));
    // Threads and jobs stop before the transport closes, so the receive thread is not left polling
    // a closed link.
    AbortedThread();
    // This local reference keeps the transport alive past SetClient(nullptr), so clearing client_
    // does not destroy it under clientMutex_.
    if (auto transport = Client()) {
        try {
            transport->Close();
        } catch (...) {
        }
        SetClient(nullptr);
    }
    // Comes last, so result(false) runs when the link is already gone. With no handshake in flight
    // the report is empty and nothing happens.
    ReportClosedHandshake(std::move(ended));
}

void ClientBase::Close(bool await, int32_t millisecondsTimeout) {
    // All three must hold for a notice to be sent: a client still connecting, or one that already
    // called Disconnect, skips straight to EndLink.
    if (Connected.load() && openClient.load() && networkState.load() == NetworkState::Connected) {
        Send(NetCmd::Disconnect, System::NewByteArray(0));
        FlushForClose();
    }
    EndLink(await, millisecondsTimeout);
    ClearSendQueues();
    // Cleared after EndLink has dropped the link, so a late identify reply finds its link stale
    // and cannot set the id again. PreUserId is left as it was.
    UID.store(0);
    CurrReconnect.store(0);
    ClientBase* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
    NDebug::Log("客户端关闭成功!");
}

}  // namespace Net::Client
