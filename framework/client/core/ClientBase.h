#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/base/collections/ListSafe.h"
#include "framework/base/collections/MyDictionary.h"
#include "framework/base/collections/QueueSafe.h"
#include "framework/client/adapters/IAdapter.h"
#include "framework/client/core/CallbackList.h"
#include "framework/client/core/CodecHooks.h"
#include "framework/client/core/FileData.h"
#include "framework/client/core/HeldSegment.h"
#include "framework/client/core/IClientTransport.h"
#include "framework/client/core/ISendHandle.h"
#include "framework/client/core/NetworkState.h"
#include "framework/client/core/SendQueue.h"
#include "framework/client/core/SharedHook.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/RPCData.h"
#include "framework/client/rpc/RPCMethodBody.h"
#include "framework/client/rpc/RPCModelTask.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/tasks/Task.h"

namespace platform {
class ThreadPool;
}
namespace Net::Event {
class TimerEvent;
}
namespace Net::Share {
class IQuill;
}
namespace Net::Client::Channels {
class ClientChannels;
}

namespace Net::Client {

using Share::NetworkState;
using Share::RPCModel;

// The framework's client: one connection from the game to one game server. It owns the link (through an
// IClientTransport), the identify handshake, the two send queues emptied by the "SendHandler" job on the
// event thread, the receive thread "ReceiveHandle", packet framing and record parsing, the command
// dispatch and the per-frame NetworkTick that runs queued work on the main thread. The transports derive
// from it.
//
// Threads: Connect, the send operations, the binding operations and NetworkTick belong to the main thread
// (the send operations and AddOperation may be called from any thread); the handshake runs on a worker
// thread, the timer jobs on the event thread, parsing on the receive thread. Every event reaches the game
// through WorkerQueue at the next NetworkTick.
//
// The client is its own RPC handler (RpcHandlerTables): the registry's tables and their one lock,
// RpcSyncRoot(), which guards registration, dispatch and the sync-variable jobs alike.
class ClientBase : public Share::RpcHandlerTables, public Share::ISendHandle {
public:
    // The built-in default of Password: a setting shared by every client made after it is changed.
    static constexpr int32_t kDefaultPassword = 123456789;
    static int32_t DefaultPassword();
    static void SetDefaultPassword(int32_t value);

    // Size of the receive buffer and the largest datagram written.
    static constexpr int32_t kMaxDatagram = 65507;
    // A raw payload above this is "big data" and closes its packet.
    static constexpr int32_t kBigDataThreshold = 0x7FFF;
    // Operations per batch.
    static constexpr int32_t kOperationBatch = 500;
    // Handshake: give up after this long without a user id; repeat the request at this period.
    static constexpr uint32_t kIdentifyTimeoutMs = 8000;
    static constexpr uint32_t kIdentifyRepeatMs = 1000;

    ClientBase();
    explicit ClientBase(bool useMainThread);
    // Closes an unclosed client (Close(true, 1000)) and waits for its own jobs and handshake to end.
    virtual ~ClientBase();
    ClientBase(const ClientBase&) = delete;
    ClientBase& operator=(const ClientBase&) = delete;

    // The current client: set by the first Connect while none is current, cleared by its Close.
    static ClientBase* Instance();
    static void SetInstance(ClientBase* client);

    // ---- settings ----
    // The server address used by the Connect forms without one and by reconnection; set by every
    // Connect that goes on to open a link. Guarded: the main thread sets it while the event thread's
    // reconnection step reads it.
    std::string Host() const;
    int32_t Port() const;
    void SetHost(std::string value);
    void SetPort(int32_t value);
    // Both at once, read as one pair by Address.
    void SetAddress(std::string host, int32_t port);
    std::pair<std::string, int32_t> Address() const;
    bool UseMainThread = false;
    bool IsMultiThread = true;
    bool LogRpc = false;
    int32_t Password = DefaultPassword();
    int32_t ReconnectCount = 10;
    int32_t ReconnectInterval = 2000;
    int32_t LimitQueueCount = 65535;
    int32_t PackageLength = 1000;
    int32_t PackageSize = 5 * 1024 * 1024;
    bool SendOperationReliable = false;
    int32_t Version = 1;
    // The server may send the client to another host and port (SwitchPort, command 17) only when this
    // is set; otherwise the request is logged and ignored. Read by the receiving thread.
    std::atomic<bool> AllowSwitchPort{false};

    virtual int32_t frame() const { return frame_; }
    virtual void SetFrame(int32_t value) { frame_ = value; }
    // Scrambled MD5 digests instead of the CRC8 head; also sets frame to 17 (on) or 1 (off).
    virtual bool MD5CRC() const { return md5crc_; }
    virtual void SetMD5CRC(bool value);
    // The heartbeat period setting. Its setter only stores the value; SetHeartInterval (the heartbeat
    // logic) changes the period of the running job.
    virtual int32_t HeartInterval() const { return heartInterval_; }
    virtual void SetHeartIntervalValue(int32_t value) { heartInterval_ = value; }
    virtual uint8_t HeartLimit() const { return heartLimit_; }
    virtual void SetHeartLimit(uint8_t value) { heartLimit_ = value; }
    virtual int32_t MTU() const { return mtu_; }
    virtual void SetMTU(int32_t value) { mtu_ = value; }
    virtual int32_t RTO() const { return rto_; }
    virtual void SetRTO(int32_t value) { rto_ = value; }
    virtual int32_t MTPS() const { return mtps_; }
    virtual void SetMTPS(int32_t value) { mtps_ = value; }
    virtual Share::FlowControlMode FlowControl() const { return flowControl_; }
    virtual void SetFlowControl(Share::FlowControlMode value) { flowControl_ = value; }
    int32_t SendInterval() const { return sendInterval_; }
    // Also changes the period of a running send job (from its next rescheduling).
    void SetSendInterval(int32_t value);

    // Where the client's timer jobs run: the shared list (ThreadManager::Event()) unless set (tests step
    // their own list). Set before Connect.
    void SetTimer(Event::TimerEvent* timer) { timer_ = timer; }
    Event::TimerEvent& Timer() const;
    // Where the handshake runs: the platform's shared pool unless set.
    void SetWorkerPool(platform::ThreadPool* pool) { pool_ = pool; }
    // Makes the transport of each connect; the datagram form has none until one is set.
    std::function<std::shared_ptr<IClientTransport>()> TransportFactory;
    // The reliable-UDP kernel of a datagram transport that carries its reliable queue over one; null for
    // the others (TcpClient).
    virtual std::shared_ptr<Share::IQuill> Quill() const { return nullptr; }

    // ---- state ----
    std::shared_ptr<IClientTransport> Client() const;
    int32_t localPort = -1;
    std::atomic<NetworkState> networkState{NetworkState::None};
    NetworkState GetNetworkState() const { return networkState.load(); }
    std::atomic<bool> Connected{false};
    std::atomic<bool> openClient{false};
    bool IsOpenClient() const { return openClient.load(); }
    std::atomic<int32_t> UID{0};
    std::atomic<int32_t> PreUserId{0};
    std::string Identify() const;
    std::atomic<int32_t> heart{0};
    std::atomic<int32_t> CurrReconnect{0};
    // The serialize adapter in force, or null.
    std::shared_ptr<Share::ISerializeAdapter> SerializeAdapter() const { return Codecs()->adapter; }

    // The unreliable and reliable send queues (QueueSafe queues that the send pass can skip cheaply
    // while nothing was queued).
    SendQueue rPCModels{sendMarks_, kUnreliableMark};
    SendQueue rtRPCModels{sendMarks_, kReliableMark};
    System::ListSafe<Share::Operation> operations;
    System::QueueSafe<std::function<void()>> WorkerQueue;
    // The registry lock (RpcSyncRoot) under its client name.
    std::recursive_mutex& SyncRoot() { return RpcSyncRoot(); }

    // Timer-job ids: written by the thread that starts or stops the jobs, read by the receive thread.
    std::atomic<int32_t> sendHandlerID{0}, heartHandlerID{0}, networkFlowHandlerID{0}, syncVarHandlerID{0},
        updateHandlerID{0}, singleReceiveHandlerID{0}, checkRpcHandleID{0};
    std::atomic<int32_t> sendCount{0}, sendAmount{0}, receiveCount{0}, receiveAmount{0}, resolveAmount{0},
        sendLoopNum{0}, revdLoopNum{0};

private:
    // What the send pass looks at first, beside its loop counter: the marks of the two send queues and
    // of bytes the link may keep (see SendQueue, TakeKeptBytesMark).
    static constexpr uint32_t kUnreliableMark = 1, kReliableMark = 2, kKeptBytesMark = 4;
    std::atomic<uint32_t> sendMarks_{kKeptBytesMark};

public:
    std::atomic<int64_t> outflowTotal{0}, inflowTotal{0};

    // ---- events (delivered on the main thread unless stated) ----
    CallbackList<> OnConnectedHandle, OnConnectFailedHandle, OnTryToConnectHandle, TryToConnectFailedHandle,
        OnConnectLostHandle, OnDisconnectHandle, OnReconnectHandle, OnCloseConnectHandle;
    // Raw and unclaimed records; 'J' records of ThreadRpc reach it at once on the receive thread.
    CallbackList<const RPCModel&> OnReceiveDataHandle;
    // Once a second on the event thread.
    CallbackList<const Share::Dataflow&> OnNetworkDataTraffic;
    CallbackList<const Share::OperationList&> OnOperationSync;
    CallbackList<uint32_t> OnPingCallback;
    CallbackList<const std::vector<uint8_t>&, bool> OnSendErrorHandle;
    CallbackList<const std::string&, uint16_t> OnSwitchPortHandle;
    CallbackList<int32_t, int32_t> OnWhenQueuing;
    CallbackList<> OnQueueCancellation, OnServerFull;
    CallbackList<int32_t> OnUpdateVersion;
    CallbackList<const RPCModel&> OnSyncPropertyHandle;

    // ---- hooks (installed by Connect when empty, or by an adapter; set and called from any thread) ----
    using SyncVarCollect = Helper::RpcHelper::SyncVarCollect;
    SharedHook<void(const platform::Boxed& target, bool append, const SyncVarCollect& onSyncVarCollect)>
        OnAddRpcHandle;
    SharedHook<void(const platform::Boxed& target)> OnRemoveRpc;
    SharedHook<void(const RPCModel& model)> OnRPCExecute;
    // The codec hooks, read and replaced through the client's published hook set (CodecHooks): a setter
    // swaps in a new set with that one hook changed. Any thread.
    CodecHooks::SerializeRpc OnSerializeRPC() const { return Codecs()->serializeRpc; }
    void SetOnSerializeRPC(CodecHooks::SerializeRpc hook);
    CodecHooks::DeserializeRpc OnDeserializeRPC() const { return Codecs()->deserializeRpc; }
    void SetOnDeserializeRPC(CodecHooks::DeserializeRpc hook);
    CodecHooks::SerializeOpt OnSerializeOPT() const { return Codecs()->serializeOpt; }
    void SetOnSerializeOPT(CodecHooks::SerializeOpt hook);
    CodecHooks::DeserializeOpt OnDeserializeOPT() const { return Codecs()->deserializeOpt; }
    void SetOnDeserializeOPT(CodecHooks::DeserializeOpt hook);
    // The hook set in force; never null.
    std::shared_ptr<const CodecHooks> Codecs() const;
    // Encodes and decodes through the hook set in force (the client's own codec where a hook is empty).
    System::ByteArray SerializeRpc(const RPCModel& model);
    Share::FuncData DeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count);
    System::ByteArray SerializeOpt(const Share::OperationList& list);
    Share::OperationList DeserializeOpt(const System::ByteArray& buffer, int32_t index, int32_t count);
    SharedHook<std::shared_ptr<Share::RPCMethodBody>(uint16_t, const std::string&)> OnRpcTaskRegister;

    // ---- connection life cycle ----
    using ResultCallback = std::function<void(bool)>;
    // Starts a connection (main thread). The task completes on the main thread's frame loop once the
    // outcome has been delivered there: after OnConnectedHandle (or OnConnectFailedHandle) and `result`
    // have run at a NetworkTick. A connect refused at once (another under way) completes false without
    // calling `result`; one whose delivery can no longer happen (the client went first) completes false.
    platform::Task<bool> Connect();
    platform::Task<bool> Connect(ResultCallback result);
    platform::Task<bool> Connect(const std::string& host, int32_t port);
    platform::Task<bool> Connect(const std::string& host, int32_t port, ResultCallback result);
    platform::Task<bool> Connect(const std::string& host, int32_t port, int32_t localPort,
                                 ResultCallback result);
    virtual std::shared_future<bool> ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                                   ResultCallback result);
    virtual std::shared_future<bool> CheckIdentity(std::function<void()> begin, ResultCallback result);
    virtual void OnConnected(bool ok, const ResultCallback& result);
    void BindNetworkHandle(const std::shared_ptr<Share::INetworkHandle>& network);
    void RemoveNetworkHandle(const std::shared_ptr<Share::INetworkHandle>& network);
    void AddStateHandler(NetworkState listen, std::function<void()> action);
    void AddAdapter(const std::shared_ptr<Share::IAdapter>& adapter);
    void AddAdapter(Share::AdapterType type, const std::shared_ptr<Share::IAdapter>& adapter);
    void Disconnect(bool reuseSocket);
    // Ends the client: disconnect notice when connected, state ConnectClosed, threads and jobs stopped,
    // link closed, queues emptied. Waits `millisecondsTimeout` when `await`, except on the client's own
    // receive thread and inside its timer jobs (the shared event thread is never put to sleep).
    virtual void Close(bool await, int32_t millisecondsTimeout);
    void Dispose() { Close(true, 1000); }

    // ---- threads, jobs and main-thread hand-over ----
    virtual void StartupThread();
    void AbortedThread();
    void InvokeInMainThread(std::function<void()> action);
    void NetworkTick();
    bool UpdateHandler();
    virtual void OnInvokeRpc(const std::shared_ptr<Share::IRPCData>& rpc);
    void NetworkException(std::exception_ptr error);
    virtual bool NetworkFlowHandler();
    // ---- heartbeat, reconnection and progress (event thread unless stated) ----
    // Heartbeat job body, once per period: counts silent periods in `heart`; past HeartLimit it sends
    // heartbeat requests while connected, declares the link lost at HeartLimit + 5 ("连接中断！") and,
    // while the client is open but not connected, takes a reconnection step. False ends the job.
    virtual bool HeartHandler();
    // One reconnection step: nothing while an attempt or a connect is under way, the client is closed
    // or has just been reconnected; otherwise a new attempt through ConnectResult (same PreUserId), or,
    // with no attempt left, ConnectFailed and Close.
    virtual void Reconnection();
    // Outcome of an attempt started by Reconnection, on the handshake's thread.
    void OnReconnectConnected(bool isConnect);
    // When the heartbeat job runs: every `interval` ms, the next run `interval` ms from now. The
    // HeartInterval setting is left as it is.
    void SetHeartInterval(int32_t interval);
    // Sets HeartLimit and HeartInterval (through their virtual setters), then the job's period.
    void SetHeartTime(uint8_t timeoutLimit, int32_t interval);
    // Reliable-transfer progress hooks, run on the main thread; empty means none. Virtual so that a
    // transport with a kernel can forward them.
    using RTProgressHandler = std::function<void(const Share::RTProgress&)>;
    virtual RTProgressHandler OnRevdRTProgress() const;
    virtual void SetOnRevdRTProgress(RTProgressHandler handler);
    virtual RTProgressHandler OnSendRTProgress() const;
    virtual void SetOnSendRTProgress(RTProgressHandler handler);
    // Posts to the main thread a report of `currValue` of `dataCount` (percent, state Sending) for
    // OnRevdRTProgress as it is when the report runs. Any thread.
    void InvokeRevdRTProgress(int32_t currValue, int32_t dataCount);
    // True while a thread of that name is registered and running.
    bool HasThread(const std::string& name) const;

    // ---- send path ----
    bool SendDataHandler();
    virtual void SendDirect();
    virtual void SendOperations();
    virtual void OnOptPacket(int32_t count);
    virtual System::ByteArray OnSerializeOptInternal(const Share::OperationList& list);
    virtual Share::OperationList OnDeserializeOptInternal(const System::ByteArray& buffer, int32_t index,
                                                          int32_t count);
    virtual System::ByteArray OnSerializeRpcInternal(const RPCModel& model);
    virtual Share::FuncData OnDeserializeRpcInternal(const System::ByteArray& buffer, int32_t index,
                                                     int32_t count);
    virtual void SendDataHandle(System::QueueSafe<RPCModel>& queue, bool reliable);
    virtual void WriteDataHead(System::Segment& stream);
    virtual void WriteDataBody(System::SegmentPtr& stream, System::QueueSafe<RPCModel>& queue, int32_t count,
                               bool reliable);
    virtual void ResetDataHead(System::Segment& stream);
    // The pieces of a body: the next model of `queue` with its call encoded (a call that cannot be
    // encoded is skipped), false when the queue is empty; a stream grown to take a record of `length`
    // payload bytes, giving the bytes the packet would then need; the record written at Position.
    bool TakeRecord(System::QueueSafe<RPCModel>& queue, RPCModel& model);
    int64_t GrowFor(System::SegmentPtr& stream, int32_t length);
    static void WriteRecord(System::Segment& stream, const RPCModel& model);
    // The payload bytes of a model's record, and the bytes of the whole record: marker, command,
    // value-encoded length (count byte and 0 to 4 bytes), payload.
    static int32_t RecordLength(const RPCModel& model);
    static int64_t RecordSize(int32_t length);
    // "数据太大，请分段发送!" for a record that no packet or package of `limit` bytes can carry.
    static void LogTooLarge(const RPCModel& model, int64_t record, int64_t limit);
    // Completes the head of the packet in `stream` and gives its bytes: a view of the stream's own
    // array, valid until the stream is written or returned to the pool (nothing is copied).
    virtual std::span<const uint8_t> PackData(System::Segment& stream);
    virtual void SendRTDataHandle();
    // Writes one packet.
    virtual void SendByteData(std::span<const uint8_t> packet, bool reliable);
    void SendByteData(const std::vector<uint8_t>& buffer, bool reliable) {
        SendByteData(std::span<const uint8_t>(buffer), reliable);
    }
    // Writes [index, index + count) of buffer and nothing else.
    void SendByteData(const std::vector<uint8_t>& buffer, int32_t index, int32_t count, bool reliable);
    // Whether one write of `count` bytes fits the transport; a packet transport refuses more than a
    // datagram holds, with its log line.
    virtual bool AdmitsWrite(int32_t count);

    void Send(const System::ByteArray& buffer) override { Send(Share::NetCmd::OtherCmd, buffer); }
    void Send(uint8_t cmd, const System::ByteArray& buffer) override;
    void Send(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) override;
    void Send(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars);
    void SendRT(uint8_t cmd, const System::ByteArray& buffer) override;
    void SendRT(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) override;
    void SendRT(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars);
    void SendRT(RPCModel model);
    void AddOperation(const Share::Operation& opt);
    void AddOperations(const std::vector<Share::Operation>& opts);
    void AddOperation(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars);
    void AddOperation(uint8_t cmd, uint16_t func, std::vector<platform::Boxed> pars);
    bool CheckSend() const { return rPCModels.Count() < LimitQueueCount; }
    bool CheckSendRT() const { return rtRPCModels.Count() < LimitQueueCount; }
    void TestRPCQueue(RPCModel model) { rPCModels.Enqueue(std::move(model)); }

    // ---- requests and awaited answers ----
    // Every form applies the queue admission of the forms above: dropped silently while not connected,
    // dropped with "数据缓存列表超出限制!" when the queue is full. Calls without a command use CallRpc (1).
    // Any thread may send; the waiting forms belong to the main thread (they resume on the frame loop).
    using CallPars = std::vector<platform::Boxed>;
    using AnswerCallback = Share::RPCModelTask::Callback;
    using CallTask = platform::Task<std::shared_ptr<Share::RPCModelTask>>;
    // Time-outs: 0 means this, -1 means kNoTimeoutMs (no practical limit).
    static constexpr int32_t kCallTimeoutMs = 5000;
    static constexpr int32_t kCallbackTimeoutMs = 8000;
    static constexpr int32_t kNoTimeoutMs = 2147483647;
    // The deadline tick of a wait of `timeoutMilliseconds` from now (wraps with the 32-bit tick).
    static uint32_t DeadlineOf(int32_t timeoutMilliseconds);

    // One-way, unreliable queue.
    void Send(const std::string& func, CallPars pars) override;
    void Send(uint16_t methodHash, CallPars pars);
    void Send(RPCModel model);
    void CallRpc(const std::string& func, CallPars pars) override { Send(func, std::move(pars)); }
    void CallRpc(uint8_t cmd, const std::string& func, CallPars pars) override {
        Send(cmd, func, std::move(pars));
    }
    void Request(const std::string& func, CallPars pars) override { Send(func, std::move(pars)); }
    void Request(uint8_t cmd, const std::string& func, CallPars pars) override {
        Send(cmd, func, std::move(pars));
    }
    // One-way, reliable queue.
    void SendRT(const std::string& func, CallPars pars) override;
    void SendRT(uint16_t methodHash, CallPars pars);
    void SendRT(const System::ByteArray& buffer) override { SendRT(Share::NetCmd::OtherCmd, buffer); }

    // Reliable sends whose answer (under funcCB) runs `callback` on the main thread at NetworkTick with
    // the answer's arguments; `outTimeAct` (may be empty) runs there instead when no answer came in
    // time. Not awaited: a failure is logged as an unobserved task failure.
    void SendRT(const std::string& func, const std::string& funcCB, AnswerCallback callback,
                CallPars pars) override;
    void SendRT(const std::string& func, const std::string& funcCB, AnswerCallback callback,
                int32_t timeoutMilliseconds, CallPars pars) override;
    void SendRT(const std::string& func, const std::string& funcCB, AnswerCallback callback,
                int32_t timeoutMilliseconds, std::function<void()> outTimeAct, CallPars pars) override;
    void SendRT(uint8_t cmd, const std::string& func, const std::string& funcCB, AnswerCallback callback,
                int32_t timeoutMilliseconds, std::function<void()> outTimeAct, CallPars pars) override;
    void SendRT(uint16_t func, uint16_t funcCB, AnswerCallback callback, CallPars pars);
    void SendRT(uint16_t func, uint16_t funcCB, AnswerCallback callback, int32_t timeoutMilliseconds,
                CallPars pars);
    void SendRT(uint16_t func, uint16_t funcCB, AnswerCallback callback, int32_t timeoutMilliseconds,
                std::function<void()> outTimeAct, CallPars pars);
    void SendRT(uint8_t cmd, uint16_t func, uint16_t funcCB, AnswerCallback callback,
                int32_t timeoutMilliseconds, std::function<void()> outTimeAct, CallPars pars);
    // The form the eight above run: the answer key is `cb1` when not 0, else `cb`. Nothing is registered
    // while not connected or when the reliable queue is full. The task ends when the answer or the
    // deadline comes first (at once when there is no outTimeAct to watch for).
    platform::Task<void> SendRT(RPCModel model, std::string cb, uint16_t cb1, AnswerCallback callback,
                                int32_t timeoutMilliseconds, std::function<void()> outTimeAct);

    // Awaited requests: the result is the task, completed (answer in `model`) or not (deadline passed,
    // nothing logged); callers test IsCompleted. The task is registered before the request is queued and
    // is checked once per frame; the wait does not touch the client after the request is queued.
    // In the number forms `cmd` must be a uint8_t and `intercept` a bool (int literals there never pick
    // them): so Call(311, pars), Call(311, 5000, pars) and Call(311, 312, 5000, pars) resolve as named.
    CallTask Call(const std::string& funcAndCb, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, funcAndCb, funcAndCb, 0, 0, kCallTimeoutMs, true,
                    std::move(pars));
    }
    CallTask Call(const std::string& funcAndCb, int32_t timeoutMilliseconds, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, funcAndCb, funcAndCb, 0, 0, timeoutMilliseconds, true,
                    std::move(pars));
    }
    CallTask Call(const std::string& funcAndCb, int32_t timeoutMilliseconds, bool intercept, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, funcAndCb, funcAndCb, 0, 0, timeoutMilliseconds, intercept,
                    std::move(pars));
    }
    CallTask Call(const std::string& func, const std::string& callbackFunc, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, func, callbackFunc, 0, 0, kCallTimeoutMs, true, std::move(pars));
    }
    CallTask Call(const std::string& func, const std::string& callbackFunc, int32_t timeoutMilliseconds,
                  CallPars pars) {
        return Call(Share::NetCmd::CallRpc, func, callbackFunc, 0, 0, timeoutMilliseconds, true,
                    std::move(pars));
    }
    CallTask Call(const std::string& func, const std::string& callbackFunc, int32_t timeoutMilliseconds,
                  bool intercept, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, func, callbackFunc, 0, 0, timeoutMilliseconds, intercept,
                    std::move(pars));
    }
    CallTask Call(uint8_t cmd, const std::string& funcAndCb, int32_t timeoutMilliseconds, CallPars pars) {
        return Call(cmd, funcAndCb, funcAndCb, 0, 0, timeoutMilliseconds, true, std::move(pars));
    }
    CallTask Call(uint8_t cmd, const std::string& funcAndCb, int32_t timeoutMilliseconds, bool intercept,
                  CallPars pars) {
        return Call(cmd, funcAndCb, funcAndCb, 0, 0, timeoutMilliseconds, intercept, std::move(pars));
    }
    CallTask Call(uint8_t cmd, const std::string& func, const std::string& callbackFunc,
                  int32_t timeoutMilliseconds, CallPars pars) {
        return Call(cmd, func, callbackFunc, 0, 0, timeoutMilliseconds, true, std::move(pars));
    }
    CallTask Call(uint8_t cmd, const std::string& func, const std::string& callbackFunc,
                  int32_t timeoutMilliseconds, bool intercept, CallPars pars) {
        return Call(cmd, func, callbackFunc, 0, 0, timeoutMilliseconds, intercept, std::move(pars));
    }
    CallTask Call(uint16_t funcAndCb, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, {}, {}, funcAndCb, funcAndCb, kCallTimeoutMs, true,
                    std::move(pars));
    }
    CallTask Call(uint16_t funcAndCb, int32_t timeoutMilliseconds, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, {}, {}, funcAndCb, funcAndCb, timeoutMilliseconds, true,
                    std::move(pars));
    }
    template <std::same_as<bool> Intercept>
    CallTask Call(uint16_t funcAndCb, int32_t timeoutMilliseconds, Intercept intercept, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, {}, {}, funcAndCb, funcAndCb, timeoutMilliseconds, intercept,
                    std::move(pars));
    }
    CallTask Call(uint16_t func, uint16_t callbackFunc, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, {}, {}, func, callbackFunc, kCallTimeoutMs, true,
                    std::move(pars));
    }
    CallTask Call(uint16_t func, uint16_t callbackFunc, int32_t timeoutMilliseconds, CallPars pars) {
        return Call(Share::NetCmd::CallRpc, {}, {}, func, callbackFunc, timeoutMilliseconds, true,
                    std::move(pars));
    }
    template <std::same_as<bool> Intercept>
    CallTask Call(uint16_t func, uint16_t callbackFunc, int32_t timeoutMilliseconds, Intercept intercept,
                  CallPars pars) {
        return Call(Share::NetCmd::CallRpc, {}, {}, func, callbackFunc, timeoutMilliseconds, intercept,
                    std::move(pars));
    }
    template <std::same_as<uint8_t> Cmd>
    CallTask Call(Cmd cmd, uint16_t funcAndCb, int32_t timeoutMilliseconds, CallPars pars) {
        return Call(cmd, {}, {}, funcAndCb, funcAndCb, timeoutMilliseconds, true, std::move(pars));
    }
    template <std::same_as<uint8_t> Cmd, std::same_as<bool> Intercept>
    CallTask Call(Cmd cmd, uint16_t funcAndCb, int32_t timeoutMilliseconds, Intercept intercept,
                  CallPars pars) {
        return Call(cmd, {}, {}, funcAndCb, funcAndCb, timeoutMilliseconds, intercept, std::move(pars));
    }
    template <std::same_as<uint8_t> Cmd>
    CallTask Call(Cmd cmd, uint16_t func, uint16_t callbackFunc, int32_t timeoutMilliseconds, CallPars pars) {
        return Call(cmd, {}, {}, func, callbackFunc, timeoutMilliseconds, true, std::move(pars));
    }
    template <std::same_as<uint8_t> Cmd, std::same_as<bool> Intercept>
    CallTask Call(Cmd cmd, uint16_t func, uint16_t callbackFunc, int32_t timeoutMilliseconds,
                  Intercept intercept, CallPars pars) {
        return Call(cmd, {}, {}, func, callbackFunc, timeoutMilliseconds, intercept, std::move(pars));
    }
    // The full form: the request goes by number when func1 is not 0, else by name; the answer key is
    // callbackFunc1 when not 0, else callbackFunc (or what OnRpcTaskRegister returns, when set).
    CallTask Call(uint8_t cmd, std::string func, std::string callbackFunc, uint16_t func1,
                  uint16_t callbackFunc1, int32_t timeoutMilliseconds, bool intercept, CallPars pars);

    // ---- receive path and dispatch ----
    virtual void ReceiveHandle();
    virtual bool SingleReceiveHandler();
    // One poll and what arrived. With `isSleep` on a link that can be interrupted (the receive thread's
    // case) the poll waits until data comes, AbortedThread interrupts it or a second passes; on other
    // links it waits about a millisecond; without `isSleep` it only looks.
    virtual void Receive(bool isSleep);
    virtual void ResolveBuffer(System::SegmentPtr& buffer, bool isTcp);
    void DataHandle(System::Segment& buffer);
    virtual void RPCDataHandle(RPCModel& model, System::Segment& segment);
    virtual void InvokeInMainThread(const RPCModel& model);
    virtual void OnSwitchPortInternal(const std::string& host, uint16_t port);
    void PushRpcData(const RPCModel& model);
    void DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars);
    void DispatchRpc(uint16_t hash, std::vector<platform::Boxed> pars);
    void AddRpcWorkQueue(const Helper::RpcHelper::DispatchMap& methods, const RPCModel& model);
    void RpcLog(int32_t log, const RPCModel& model);
    // Registers a target's handlers and synchronised variables; variables without an id (id 0) go to
    // `onSyncVarCollect`, which assigns one (they are dropped without it). A box that owns its object (one
    // made from a std::shared_ptr) registers it until the last owner lets it go; a non-owning box
    // (RpcTarget::BoxRef) must outlive its registration or be removed first.
    void AddRpcHandle(const platform::Boxed& target, bool append = false,
                      const SyncVarCollect& onSyncVarCollect = {});
    template <class T>
    void AddRpcHandle(const std::shared_ptr<T>& target, bool append = false,
                      const SyncVarCollect& onSyncVarCollect = {}) {
        if (!target) return;
        const platform::Boxed ref = Share::RpcTarget::BoxRef(*target);
        AddRpcHandle(platform::Boxed::FromStorage(ref.Type(), std::shared_ptr<void>(target, ref.Data())),
                     append, onSyncVarCollect);
    }
    // The same operation under its other name.
    void AddRpc(const platform::Boxed& target, bool append = false,
                const SyncVarCollect& onSyncVarCollect = {}) {
        AddRpcHandle(target, append, onSyncVarCollect);
    }
    template <class T>
    void AddRpc(const std::shared_ptr<T>& target, bool append = false,
                const SyncVarCollect& onSyncVarCollect = {}) {
        AddRpcHandle(target, append, onSyncVarCollect);
    }
    void BindRpc(const platform::Boxed& target) { AddRpcHandle(target, false); }
    // Registers an object not held by std::shared_ptr (a scene component) until the token goes. Such a
    // target cannot be kept alive for a call on the receive thread, so a class with ThreadRpc handlers
    // is refused (InvalidOperationException), as it is for a non-owning box.
    template <class T>
    [[nodiscard]] Helper::RpcRegistration Register(T& target, const SyncVarCollect& onSyncVarCollect = {}) {
        RefuseUnpinnedThreadRpc(Share::RpcTarget::BoxRef(target).Type());
        return Helper::RpcHelper::Register(*this, target, onSyncVarCollect);
    }
    void RemoveRpc(const platform::Boxed& target) override;
    // Numbered variables that changed since the last check, sent as one SyncVarP2P record.
    void SyncVarHandler();
    // The synchronised variables; a reach into the table (the registry's, under RpcSyncRoot) also wakes
    // the "SyncVarHandler" job when it rests for want of variables.
    System::MyDictionary<uint16_t, std::shared_ptr<Share::SyncVarInfo>>& SyncVarDic() override;

    // ---- side channels: file transfer, LAN discovery, ping, P2P (framework/client/channels) ----
    // Made on first use; any thread.
    Channels::ClientChannels& Channels();

protected:
    // The admission of every send: false (silently) while not connected, false with
    // "数据缓存列表超出限制!" when `queue` already holds LimitQueueCount models.
    bool Admit(const System::QueueSafe<RPCModel>& queue) const;
    void AddRpcInternal(const platform::Boxed& target, bool append, const SyncVarCollect& onSyncVarCollect);
    void RemoveRpcInternal(const platform::Boxed& target);
    // Raises when `type` declares a ThreadRpc handler: for targets whose object a call cannot pin.
    void RefuseUnpinnedThreadRpc(const platform::TypeInfo* type);
    // Identify reply (command 18), on the parsing thread.
    // A reply read from a link that is not the client's one of the moment (an attempt ended by Close
    // still reading) is logged and dropped whole: id, identity and adapter.
    void OnIdentifyReply(System::Segment& segment, int32_t end);
    // The client's own handler registration and removal, where no adapter has set them.
    void InstallDefaultRpcHooks();
    // False while parsing bytes of a link other than the client's current one.
    bool FromCurrentLink() const;
    // The serialize adapter an identify reply names: installed unless the set in force already came from
    // the same name and settings (the server repeats them in every reply).
    void InstallNamedAdapter(const std::string& typeName, bool encrypt, int32_t password);
    // Raises (once) the failure of an identify reply that the handshake's own receiving processed.
    void ThrowIfIdentifyFailed();
    // Publishes the set `change` makes from a copy of the one in force; writers take turns.
    void ChangeCodecs(const std::function<void(CodecHooks&)>& change);
    void InvokeNetworkEvent(std::function<void()> action, ResultCallback action1, bool isConnect);
    void SetClient(std::shared_ptr<IClientTransport> client);
    // Empties both send queues (their models are dropped).
    void ClearSendQueues();
    // Close's shared steps: writes what is queued now (a failure is logged), and ends the link (state
    // ConnectClosed, the close event, the optional wait, threads and jobs stopped, transport closed).
    void FlushForClose();
    void EndLink(bool await, int32_t millisecondsTimeout);
    // One handshake: its own link and its number. A Close, or a newer attempt, makes it stale: it then
    // ends without touching the client's link, flags or state.
    struct HandshakeAttempt {
        uint64_t generation = 0;
        std::shared_ptr<IClientTransport> transport;
    };
    // An attempt's outcome report: its result callback and the prefix of its failure line.
    struct PendingReport {
        uint64_t generation = 0;
        ResultCallback result;
        std::string failurePrefix;
    };
    // True while `attempt` is the latest one and the client has not been closed since it began.
    bool IsCurrent(const HandshakeAttempt& attempt) const;
    // Runs a handshake `body` on the worker pool over `transport` (which the body may set when it makes
    // the link itself). When it returns and the attempt is still current, the client is connected
    // (threads and jobs started) and result(true) runs. When it raises, `failurePrefix` + the error is
    // logged, the attempt's own link is closed and result(false) runs. A Close during the attempt makes
    // that report itself ("客户端调用Close!") before it returns; the attempt then only closes its own
    // link. The future gives the same outcome.
    std::shared_future<bool> RunHandshake(std::shared_ptr<IClientTransport> transport,
                                          std::function<void(HandshakeAttempt&)> body,
                                          std::string failurePrefix, ResultCallback result);
    // One poll of `transport`, processing what arrived, as Receive does for the client's link.
    void ReceiveFrom(const std::shared_ptr<IClientTransport>& transport, bool isSleep);
    // One poll of `transport` waiting at most `waitMicros`, processing what arrived.
    void ReceiveWithin(const std::shared_ptr<IClientTransport>& transport, int32_t waitMicros);
    // The attempt's report when it is still waiting to be made (once), or an empty one.
    PendingReport TakeReport(uint64_t generation);
    // Logs the failure of an attempt that a Close ended and runs its result(false); nothing when empty.
    void ReportClosedHandshake(PendingReport report);
    // Clears the link when it is still `transport`.
    void ClearClientIf(const std::shared_ptr<IClientTransport>& transport);
    // Adds a timer job whose body runs only while this client is alive; returns its id.
    int32_t AddJob(const std::string& name, int32_t periodMs, std::function<bool()> body);
    // Runs `body` on the worker pool while the client stays alive for it.
    void RunOnPool(std::function<void()> body);
    void StartThread(const std::string& threadKey, std::function<void()> start);
    // True on the client's own receive thread and inside its timer jobs.
    bool OnOwnThread() const;
    // True on one of the client's own threads once AbortedThread has asked it to stop; loops in thread
    // bodies end on it.
    static bool ThreadStopRequested();
    // Joins the threads that stopped themselves (destructor).
    void JoinRetiredThreads();
    // Stops the receive thread and every timer job and waits for the runs in flight (jobs, handshake),
    // refusing new ones for good. A subclass destructor calls it first (after its Close), so that no
    // job calls a virtual member of a half-destroyed object; ClientBase's destructor calls it again.
    void StopJobsAndThreads();
    // The "SyncVarHandler" job's body: SyncVarHandler while there are variables, otherwise it rests.
    void SyncVarJob();
    // The job's period (event thread, or under RpcSyncRoot).
    void SetSyncVarJobPeriod(uint64_t periodMs);
    // Whether the link may keep bytes that a send did not get written (so that the pass asks it):
    // marked by every packet handed to the link and by a new link; TakeKeptBytesMark takes it down.
    bool TakeKeptBytesMark();
    void MarkKeptBytes();
    // One queue's share of a send pass: packs it when a model may wait in it (its mark), and marks it
    // again when models are left for the next pass.
    void SendMarked(SendQueue& queue, bool reliable);
    // Largest body one packet may carry, or -1 for none (datagrams are cut by MTU instead). The send
    // path closes a packet before its body would pass it and drops a record that alone passes it.
    virtual int32_t PacketBodyLimit() const { return -1; }

private:
    struct Lifeline;
    struct OwnThread;

    int32_t frame_ = 1;
    bool md5crc_ = false;
    int32_t heartInterval_ = 1000;
    uint8_t heartLimit_ = 5;
    int32_t mtu_ = 1300;
    int32_t rto_ = 1000;
    int32_t mtps_ = 1024 * 1024;
    Share::FlowControlMode flowControl_ = Share::FlowControlMode::Normal;
    std::atomic<int32_t> sendInterval_{1};

    // The published set: only the pointer is guarded, for the moment of a copy or a swap (the set itself
    // is immutable, so the codecs run without the lock).
    mutable std::mutex codecMutex_;
    std::shared_ptr<const CodecHooks> codecs_ = std::make_shared<const CodecHooks>();
    // Handshake numbers: every attempt and every close advance `handshakeGeneration_`; an attempt is
    // current while it still holds the number it took.
    mutable std::mutex handshakeMutex_;
    uint64_t handshakeGeneration_ = 0;
    // The report of the attempt in flight, taken once under handshakeMutex_: by the attempt when it
    // ends, or by the Close that ends it, which then reports the failure before any next connect can
    // begin. A newer attempt replaces a report nobody took (the older attempt's result is dropped).
    PendingReport pendingReport_;
    mutable std::mutex addressMutex_;
    std::string host_ = "127.0.0.1";
    int32_t port_ = 9543;
    Event::TimerEvent* timer_ = nullptr;
    platform::ThreadPool* pool_ = nullptr;
    mutable std::mutex clientMutex_;
    std::shared_ptr<IClientTransport> client_;
    mutable std::mutex identifyMutex_;
    mutable std::mutex progressMutex_;
    RTProgressHandler revdRTProgress_;
    RTProgressHandler sendRTProgress_;
    std::string identify_;
    std::exception_ptr identifyError_;
    std::shared_ptr<Lifeline> lifeline_;
    // The receive buffer and the send pass's packet stream, kept from the pool between packets.
    HeldSegment receiveBuffer_{kMaxDatagram};
    HeldSegment sendStream_;
    // The sync-variable job found no variables and runs at its resting period; guarded by RpcSyncRoot.
    bool syncVarJobResting_ = false;
    mutable std::mutex threadMutex_;
    std::map<std::string, std::shared_ptr<OwnThread>> threadDic_;
    // Threads stopped from their own body: they cannot join themselves, so the destructor joins them.
    std::vector<std::shared_ptr<OwnThread>> retired_;
    // Last, so that it goes first: its threads still reach the rest of the client.
    std::once_flag channelsOnce_;
    std::shared_ptr<Channels::ClientChannels> channels_;
};

}  // namespace Net::Client
