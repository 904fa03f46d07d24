#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/collections/QueueSafe.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/base/scheduling/TimerTick.h"
#include "framework/client/adapters/CallSiteRpcAdapter.h"
#include "framework/client/adapters/IAdapter.h"
#include "framework/client/core/CallbackList.h"
#include "framework/client/core/CodecHooks.h"
#include "framework/client/core/FileData.h"
#include "framework/client/core/NetworkState.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/server/ConcurrentMap.h"
#include "framework/server/ConcurrentStack.h"
#include "framework/server/HeldBytesLedger.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/NetSceneBase.h"
#include "framework/server/ResultCallbackList.h"
#include "framework/server/ServerFileTransfer.h"
#include "framework/server/ServerTraffic.h"
#include "framework/server/ThreadGroup.h"

namespace platform {
class ThreadPool;
}

namespace Net::Server {

class ServerThread;
struct JobGate;

// The server core, compiled once over the NetPlayer and NetSceneBase bases: its settings, its
// registries of clients, players and scenes, its event handler lists and overridable hooks, and the
// start-up and shut-down of its threads and timed jobs. ServerBase<Player, Scene> adds typed creation
// and typed access; the transports supply the socket through the transport hooks.
//
// Where each concern lives: ServerCore.cpp (construction, settings, views), ServerLifeCycle.cpp (Start,
// Close, RegisterEvent), ServerThreads.cpp (threads, receive groups, timed jobs, timer helpers),
// ServerHooks.cpp (the hooks' defaults), ServerRpc.cpp (codecs and RPC table defaults),
// ServerScenes.cpp (scene registration and the main scene); the send path, admission and heartbeat
// go to ServerSend.cpp, ServerAdmission.cpp and ServerHeartbeat.cpp, the receive path, the built-in
// commands and the scene tick to ServerReceive.cpp, ServerCommands.cpp and ServerSceneTick.cpp.
//
// Threads: settings, handler lists and hooks are set up before Start; Start and Close come from one
// host thread at a time; everything else may be called from any thread.
class ServerCore : public Share::RpcHandlerTables {
public:
    using PlayerPtr = std::shared_ptr<NetPlayer>;
    using ScenePtr = std::shared_ptr<NetSceneBase>;
    using SyncVarCollect = Helper::RpcHelper::SyncVarCollect;

    // The built-in default of Password: the client's default key, a setting shared by every server
    // made after it is changed. It is never logged.
    static int32_t DefaultPassword();
    static void SetDefaultPassword(int32_t value);

    ServerCore();
    // Stops what still runs (as Close does, without its hooks and logs).
    ~ServerCore() override;
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    // ---- settings ----
    std::string Name = "Tesslink";
    std::string AreaName = "电信1区";
    std::atomic<uint16_t> Port{0};
    int32_t OnlineLimit = 2000;
    int32_t LineUp = 5000;
    int32_t SyncSceneTime = 33;
    std::string MainSceneName() const;
    void SetMainSceneName(std::string value);
    int32_t PackageSize = 0x500000;
    int32_t BeginUserID = 10000;
    std::atomic<int32_t> CurrUserID{10000};
    int32_t MTU = 1300;
    int32_t RTO = 1000;
    int32_t MTPS = 0x100000;
    Share::FlowControlMode FlowControl = Share::FlowControlMode::Normal;
    int32_t MaxThread;
    int32_t PackageLength = 1000;
    int32_t Password = DefaultPassword();
    int32_t Version = 1;
    std::shared_ptr<Share::ISerializeAdapter> SerializeAdapter;
    // A queue holding this many messages refuses more (send path).
    int32_t LimitQueueCount = 0xFFFF;
    // TCP: how long a lost connection may be resumed, in milliseconds.
    uint32_t ReconnectionTimeout = 10000;

    // Bytes reserved for the frame head of every packet: 1, or 17 with the MD5 check.
    virtual uint8_t frame() const { return frame_.load(); }
    virtual void SetFrame(uint8_t value) { frame_.store(value); }
    virtual int32_t HeartInterval() const { return heartInterval_.load(); }
    virtual void SetHeartInterval(int32_t value) { heartInterval_.store(value); }
    virtual uint8_t HeartLimit() const { return heartLimit_.load(); }
    virtual void SetHeartLimit(uint8_t value) { heartLimit_.store(value); }
    virtual bool MD5CRC() const { return md5crc_.load(); }
    // Also sets frame to 17 (on) or 1 (off).
    virtual void SetMD5CRC(bool value);

    // ---- registries ----
    // The listening or datagram socket a transport opened; null while closed.
    std::shared_ptr<void> Server;
    // The transport's asynchronous accept or receive context; null while closed.
    std::shared_ptr<void> ServerArgs;
    ConcurrentMap<std::string, PlayerPtr> Players;
    ConcurrentMap<int32_t, PlayerPtr> UIDClients;
    ConcurrentMap<EndPoint, PlayerPtr> AllClients;
    // The clients of AllClients as one array shared by the loops that walk them every millisecond
    // (receive threads, sender, variable job): taken again only once the set has changed, so that an
    // acceptance costs one copy of the table, not one per loop.
    std::shared_ptr<const std::vector<PlayerPtr>> ClientSnapshot();
    ConcurrentMap<std::string, ScenePtr> Scenes;
    ServerTraffic traffic;
    ConcurrentStack<int32_t> UserIDStack;
    // Round-robin counter of the receive-group assignment.
    std::atomic<int32_t> threadNum{0};
    System::QueueSafe<PlayerPtr> QueueUp;
    // Guards CurrUserID's hand-out.
    std::mutex SyncRoot;
    // Event ids of the timed jobs: DataTrafficHandler, SyncVarHandler, CheckOnLinePlayers.
    int32_t taskIDs[3] = {0, 0, 0};
    std::atomic<int32_t> sendFileTick{0};
    std::atomic<int32_t> recvFileTick{0};

    bool IsRunServer() const { return isRunServer_.load(); }
    void SetIsRunServer(bool value) { isRunServer_.store(value); }

    // The receive groups in creation order, and the group of a receive thread by its managed id.
    std::vector<std::shared_ptr<ThreadGroup>> ThreadGroups() const;
    std::shared_ptr<ThreadGroup> ThreadGroupOf(int32_t managedThreadId) const;
    // The server's named threads.
    std::vector<std::string> ThreadNames() const;
    std::shared_ptr<ServerThread> ThreadNamed(const std::string& name) const;

    // ---- views ----
    std::vector<PlayerPtr> Clients() const;
    std::vector<PlayerPtr> GetClients() const { return Clients(); }
    std::vector<PlayerPtr> UnClients() const;
    int32_t OnlinePlayers() const { return static_cast<int32_t>(Players.Count()); }
    int32_t UnClientNumber() const;
    // A missing key raises the map's missing-key error.
    PlayerPtr operator[](const EndPoint& remotePoint) const { return AllClients[remotePoint]; }
    PlayerPtr operator[](int32_t uid) const { return UIDClients[uid]; }
    ScenePtr operator[](const std::string& sceneName) const { return Scenes[sceneName]; }
    std::vector<ScenePtr> GetScenes() const { return Scenes.Values(); }
    bool IsHasScene(const std::string& sceneID) const { return Scenes.ContainsKey(sceneID); }

    // ---- event handler lists ----
    Client::CallbackList<> OnStartingHandle;
    Client::CallbackList<> OnStartupCompletedHandle;
    Client::CallbackList<const PlayerPtr&> OnHasConnectHandle;
    Client::CallbackList<const PlayerPtr&> OnAddClientHandle;
    Client::CallbackList<const PlayerPtr&, const Share::RPCModel&> OnRevdBufferHandle;
    Client::CallbackList<const PlayerPtr&> OnRemoveClientHandle;
    Client::CallbackList<const Share::Dataflow&> OnNetworkDataTraffic;
    Client::CallbackList<const PlayerPtr&, const Share::OperationList&> OnOperationSyncHandle;
    Client::CallbackList<const PlayerPtr&, const Share::RTProgress&> OnRevdRTProgressHandle;
    Client::CallbackList<const PlayerPtr&, const Share::RTProgress&> OnSendRTProgressHandle;
    // The server's log sink: bound to the info, warning and error lines of NDebug from Start to Close.
    std::function<void(const std::string&)> Log;
    Client::CallbackList<const PlayerPtr&, uint32_t> OnPingCallback;
    Client::CallbackList<const PlayerPtr&, const System::ByteArray&, bool> OnSendErrorHandle;
    std::function<void(const platform::Boxed& target, bool append, const SyncVarCollect& onSyncVarCollect)>
        OnAddRpcHandle;
    std::function<void(const platform::Boxed& target)> OnRemoveRpc;
    std::function<void(const PlayerPtr&, const Share::RPCModel&)> OnRPCExecute;
    Client::CodecHooks::SerializeRpc OnSerializeRPC;
    Client::CodecHooks::DeserializeRpc OnDeserializeRPC;
    Client::CodecHooks::SerializeOpt OnSerializeOPT;
    Client::CodecHooks::DeserializeOpt OnDeserializeOPT;
    // Given the client's file name reduced to its last component (untrusted text), the path to store it at.
    std::function<std::string(const PlayerPtr&, const std::string& fileName)> OnDownloadFileHandle;
    ResultCallbackList<bool, const PlayerPtr&, const Share::FileData&> OnReceiveFileHandle;
    Client::CallbackList<const PlayerPtr&, const Share::RTProgress&> OnRevdFileProgress;
    Client::CallbackList<const PlayerPtr&, const Share::RTProgress&> OnSendFileProgress;

    // ---- hooks ----
    // True logs the client in with this request (see the built-in commands below).
    virtual bool OnUnClientRequest(const PlayerPtr& unClient, const Share::RPCModel& model);
    virtual void OnStarting();
    virtual void OnStartupCompleted();
    // The main scene, or null for none; by default a new scene named MainSceneName of capacity 1000.
    virtual ScenePtr OnAddDefaultScene() = 0;
    virtual void OnAddPlayerToScene(const PlayerPtr& client);
    virtual void OnHasConnect(const PlayerPtr& client);
    virtual void OnConnectLost(const PlayerPtr& client);
    virtual void OnReconnecting(const PlayerPtr& client);
    virtual void OnRemoveClient(const PlayerPtr& client);
    virtual void OnInvokeRpc(const PlayerPtr& client);
    virtual void OnReceiveBuffer(const PlayerPtr& client, const Share::RPCModel& model);
    virtual bool OnReceiveFile(const PlayerPtr& client, const Share::FileData& fileData);
    virtual void OnOperationSync(const PlayerPtr& client, const Share::OperationList& list);
    virtual void OnRevdRTProgress(const PlayerPtr& client, const Share::RTProgress& progress);
    virtual void OnSendRTProgress(const PlayerPtr& client, const Share::RTProgress& progress);
    virtual System::ByteArray OnSerializeRpc(const Share::RPCModel& model);
    virtual Share::FuncData OnDeserializeRpc(const System::ByteArray& buffer, int32_t index, int32_t count);
    virtual System::ByteArray OnSerializeOpt(const Share::OperationList& list);
    virtual Share::OperationList OnDeserializeOpt(const System::ByteArray& buffer, int32_t index,
                                                  int32_t count);
    virtual void OnSceneGroupSet(const ScenePtr& scene);

    // ---- life cycle ----
    void Run(uint16_t port) { Start(port); }
    virtual void Start(uint16_t port);
    virtual void Close();

    // ---- scenes: the registration that Start needs (ServerScenes.cpp; the other forms join it) ----
    // Registers a named scene under a free name: OnSceneGroupSet, then the two encoders. Null for an
    // empty name (logged) or a taken one.
    ScenePtr CreateScene(const ScenePtr& scene);
    virtual void AddDefaultScene();

    // ---- RPC ----
    void AddRpc(const platform::Boxed& target, bool append, const SyncVarCollect& onSyncVarCollect);
    void AddRpcHandle(const platform::Boxed& target, bool append = false,
                      const SyncVarCollect& onSyncVarCollect = {});
    void RemoveRpc(const platform::Boxed& target) override;
    virtual void OnRpcExecute(const PlayerPtr& client, const Share::RPCModel& model);

    // ---- timer helpers (the event thread; each returns its event id) ----
    // A job answering bool, run at every step of the event thread while it answers true.
    template <class Job>
    int32_t Invoke(Job&& job) {
        return Timer().AddEvent(std::string(), int32_t{0}, std::forward<Job>(job));
    }
    // An action (answering nothing) run once after `seconds`, or a job answering bool run every
    // `seconds` while it answers true.
    template <class F>
    int32_t Invoke(float seconds, F&& callback) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, bool>)
            return Timer().AddEvent(std::string(), seconds, std::forward<F>(callback));
        else
            return Timer().AddEvent(seconds, std::forward<F>(callback));
    }

    // ---- send path and multicast (ServerSend.cpp) ----
    // Every form only queues; the sender thread's jobs write the records. A queue holding
    // LimitQueueCount messages refuses more ("[client]数据缓存列表超出限制!"); a client that stopped
    // sending (CloseSend) drops what it is given without a word. The raw forms also refuse an
    // unreliable buffer of 65508 bytes or more, and a reliable one whose length / MTU exceeds
    // LimitQueueCount ("[client]数据太大，请分块发送!"); a raw buffer of 32768 bytes or more closes its
    // packet. The model forms apply the queue limit too, so that an echo of a received record queued
    // through them cannot grow a queue without bound; a model over a received frame is flushed
    // (RPCModel::Flush) first, as the frame's array goes back to the buffer pool before the send job
    // writes the record.
    using CallPars = std::vector<platform::Boxed>;

    // Unreliable, on udpRPCModels.
    virtual void Send(const PlayerPtr& client, const System::ByteArray& buffer);
    virtual void Send(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer);
    virtual void Send(const PlayerPtr& client, bool reliable, const System::ByteArray& buffer);
    virtual void Send(const PlayerPtr& client, uint8_t cmd, bool reliable, const System::ByteArray& buffer);
    virtual void Send(const PlayerPtr& client, const std::string& func, CallPars pars);
    virtual void Send(const PlayerPtr& client, uint8_t cmd, const std::string& func, CallPars pars);
    virtual void Send(const PlayerPtr& client, uint16_t methodHash, CallPars pars);
    virtual void Send(const PlayerPtr& client, uint8_t cmd, uint16_t methodHash, CallPars pars);
    virtual void Send(const PlayerPtr& client, bool reliable, const std::string& func, CallPars pars);
    virtual void Send(const PlayerPtr& client, uint8_t cmd, bool reliable, const std::string& func,
                      CallPars pars);
    virtual void Send(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer, bool kernel,
                      bool serialize);
    // The model as it is: the queue limit, no size check.
    virtual void Send(const PlayerPtr& client, const Share::RPCModel& model);

    // Reliable, on tcpRPCModels.
    virtual void SendRT(const PlayerPtr& client, const std::string& func, CallPars pars);
    virtual void SendRT(const PlayerPtr& client, uint8_t cmd, const std::string& func, CallPars pars);
    virtual void SendRT(const PlayerPtr& client, uint16_t methodHash, CallPars pars);
    virtual void SendRT(const PlayerPtr& client, uint8_t cmd, uint16_t methodHash, CallPars pars);
    virtual void SendRT(const PlayerPtr& client, const System::ByteArray& buffer);
    virtual void SendRT(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer);
    virtual void SendRT(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer, bool kernel,
                        bool serialize);
    // The model as it is: the queue limit, no size check.
    virtual void SendRT(const PlayerPtr& client, const Share::RPCModel& model);

    // To every client of the list, in list order. A missing client or one that stopped sending is
    // skipped; so is one whose queue is full (logged), and the clients after it still get the message.
    virtual void Multicast(const std::vector<PlayerPtr>& clients, const System::ByteArray& buffer);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, uint8_t cmd,
                           const System::ByteArray& buffer);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable,
                           const System::ByteArray& buffer);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           const System::ByteArray& buffer);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           const System::ByteArray& buffer, bool kernel, bool serialize);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, const std::string& func, CallPars pars);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, const std::string& func,
                           CallPars pars);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, uint8_t cmd, const std::string& func,
                           CallPars pars);
    // Encodes the call once for every client.
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           const std::string& func, CallPars pars);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint16_t methodHash,
                           CallPars pars);
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           uint16_t methodHash, CallPars pars);
    // The multicast itself: the copies share the model's buffer and parameters. A buffer whose length /
    // MTU exceeds LimitQueueCount goes to nobody ("Multocast数据太大，请分块发送!").
    virtual void Multicast(const std::vector<PlayerPtr>& clients, bool reliable,
                           const Share::RPCModel& model);

    // A method name written as a literal is a name: without these it would convert to the reliable flag.
    void Send(const PlayerPtr& client, const char* func, CallPars pars) {
        Send(client, std::string(func), std::move(pars));
    }
    void Send(const PlayerPtr& client, uint8_t cmd, const char* func, CallPars pars) {
        Send(client, cmd, std::string(func), std::move(pars));
    }
    void Send(const PlayerPtr& client, bool reliable, const char* func, CallPars pars) {
        Send(client, reliable, std::string(func), std::move(pars));
    }
    void Multicast(const std::vector<PlayerPtr>& clients, bool reliable, const char* func, CallPars pars) {
        Multicast(clients, reliable, std::string(func), std::move(pars));
    }
    void Multicast(const std::vector<PlayerPtr>& clients, const char* func, CallPars pars) {
        Multicast(clients, std::string(func), std::move(pars));
    }
    void Multicast(const std::vector<PlayerPtr>& clients, uint8_t cmd, const char* func, CallPars pars) {
        Multicast(clients, cmd, std::string(func), std::move(pars));
    }

    // Whether the unreliable (CheckSend) or the reliable (CheckSendRT) queue still takes a message.
    virtual bool CheckSend(const PlayerPtr& client);
    virtual bool CheckSendRT(const PlayerPtr& client);

    // The sender thread's loop: every millisecond one send job per client without one that HasSendWork.
    // While it runs, a message queued for a client without a send job starts one at once (WakeSender),
    // so the sweep is only the upper bound of a message's wait.
    virtual void SendDataHandle(std::stop_token token);
    // Starts the client's send job now unless one runs (which then looks at the queues again as it
    // ends); nothing while the sender thread does not run. Called by every queueing.
    void WakeSender(const PlayerPtr& client);
    // While one lives on a thread, queueing on that thread starts no send job: the admission of a
    // connection queues its identify reply before it has registered the record and run the hooks, and
    // the reply leaves once all of that is done, as it did when only the sender thread sent. The
    // outermost hold wakes the clients queued meanwhile as it ends.
    class SendWakeHold {
    public:
        SendWakeHold();
        ~SendWakeHold();
        SendWakeHold(const SendWakeHold&) = delete;
        SendWakeHold& operator=(const SendWakeHold&) = delete;
    };
    // Whether a send job for the client may find anything to send; the sender thread queues none when
    // it cannot. The core answers whether a queue holds anything (a stream transport adds the bytes its
    // socket did not take).
    virtual bool HasSendWork(const PlayerPtr& client) const;
    // One client's send job: SendDirect, then IsSending cleared; a failure is logged.
    void SendWorkCallback(const PlayerPtr& client);
    // Sends the client's queues now on the calling thread, unreliable first. One sender at a time per
    // client: a send job and a direct send (refusal, sign-out) take turns, so records leave in queue order.
    virtual void SendDirect(const PlayerPtr& client);
    // One packet from a queue.
    virtual void SendDataHandle(const PlayerPtr& client, System::QueueSafe<Share::RPCModel>& queue,
                                bool reliable);
    // The reliable queue: hand-over to the client's reliable-UDP kernel; a client without one (a stream
    // transport) gets framed packets like the unreliable queue.
    virtual void SendRTDataHandle(const PlayerPtr& client, System::QueueSafe<Share::RPCModel>& queue);
    virtual void WriteDataHead(System::Segment& stream);
    // Up to `count` records from the queue; an unreliable packet is closed before it reaches MTU, a
    // packet ends after PackageLength records or a big-data record.
    virtual void WriteDataBody(const PlayerPtr& client, System::SegmentPtr& stream,
                               System::QueueSafe<Share::RPCModel>& queue, int32_t count, bool reliable);
    virtual void ResetDataHead(System::Segment& stream);
    // The largest packet body the receiver takes (-1: no limit). A stream transport answers
    // PackageSize, the same limit its clients read frames with: packets are cut to it.
    virtual int32_t PacketBodyLimit() const;
    // Finishes the head (CRC8, or the scrambled MD5 digest) and copies the packet out.
    virtual std::vector<uint8_t> PackData(System::Segment& stream);
    // Puts one packet on the wire: a datagram to the client's end point (not a head-only packet, not one
    // of 65507 bytes or more), counted in the traffic.
    virtual void SendByteData(const PlayerPtr& client, const std::vector<uint8_t>& buffer, bool reliable);
    // The datagram transport's write of one datagram from the server socket; the core has no socket and
    // writes nothing (false).
    virtual bool WriteDatagram(const EndPoint& remotePoint, std::span<const uint8_t> datagram);

private:
    // The records of one packet or kernel block, cut so that its body (after `head` bytes) stays within
    // `bodyLimit` (-1: none): past it a packet is sent and a new one begun, or with carryOver the record
    // waits as the client's carried record, first into the next block.
    void WriteRecords(const PlayerPtr& client, System::SegmentPtr& stream,
                      System::QueueSafe<Share::RPCModel>& queue, int32_t count, bool reliable,
                      int32_t bodyLimit, int32_t head, bool carryOver);
    // Queues the send job of a client whose IsSending the caller set.
    void QueueSendJob(const PlayerPtr& client);
    // Send jobs queued or running: the sender thread waits for them before it ends.
    std::atomic<int32_t> sendJobs_{0};
    // The sender thread runs: queueing may start send jobs (WakeSender).
    std::atomic<bool> senderLive_{false};

public:
    // ---- admission, user ids and the waiting queue (ServerAdmission.cpp) ----
    // Makes, registers and identifies the record of a new connection (a TCP socket, or a datagram end
    // point with a null socket) and applies the online limit: admitted, waiting (QueueUp, 35) or turned
    // away (ServerFull, 37, sent at once). Returns the record in every case.
    virtual PlayerPtr AcceptHander(std::shared_ptr<asio::ip::tcp::socket> clientSocket,
                                   const EndPoint& remotePoint);
    // Transport hook right after the receive group is set (a datagram transport gives the client its
    // reliable-UDP kernel here); empty in the core.
    virtual void AcceptHander(const PlayerPtr& client);
    // A stream connection's first bytes: its previous user id. The record of a lost connection with that
    // id is resumed only from the address it had; anything else becomes a new client (AcceptHander).
    // A malformed request is logged and treated as a first connection.
    virtual PlayerPtr AcceptConnection(std::shared_ptr<asio::ip::tcp::socket> clientSocket,
                                       const EndPoint& remotePoint, std::span<const uint8_t> firstBytes);
    // The record that a connection from `remotePoint` presenting `userID` may take over: its socket is
    // down and it was at the same address. Null otherwise.
    PlayerPtr FindResumable(int32_t userID, const EndPoint& remotePoint) const;
    // The first step of a resumption, without its hooks: the resumable record takes the socket, is
    // filed under the connection's address and queues its identify reply. Null when there is none (a
    // new client then). A stream transport runs it while its link is locked, and the hooks after.
    PlayerPtr TakeOver(std::shared_ptr<asio::ip::tcp::socket> clientSocket, const EndPoint& remotePoint,
                       std::span<const uint8_t> firstBytes);
    // The resumption's hooks: the record's OnReconnecting, then the server's.
    void Reconnected(const PlayerPtr& record);
    // Files the record under `key` in AllClients instead of its present key (as its address too with
    // asAddress); false when the key is taken or the record was removed meanwhile.
    bool Refile(const PlayerPtr& record, const EndPoint& key, bool asAddress);
    // The key of its own that a lost record is set aside under, so that a new connection can have its
    // address while the record waits for its own reconnection.
    static EndPoint AsideKey(const NetPlayer& record);
    // Sets the receive group; the core's rotation over ThreadGroups (none without groups).
    virtual void OnThreadQueueSet(const PlayerPtr& client);
    // Queues the identify reply (command 18) on the client's reliable queue.
    void SetClientIdentity(const PlayerPtr& client);
    // For a request of a client that is not logged in: true (and the queue notice again) while it waits.
    bool CheckIsQueueUp(const PlayerPtr& client);
    // The next user id: a recycled one first, else a fresh one.
    int32_t TakeUserID();
    int32_t GetCurrUserID();

    // ---- heartbeat, client removal and traffic (ServerHeartbeat.cpp) ----
    // One heartbeat check of one client; `tick` is the 64-bit monotonic millisecond count
    // (platform::Clock::Milliseconds). Past HeartLimit silent checks the client is probed with
    // SendHeartbeat (8); from twice HeartLimit on it is removed.
    virtual void CheckHeart(const PlayerPtr& client, uint64_t tick);
    // Takes the client out of every registry, recycles its user id and, when it was served, admits the
    // next live waiting client (QueueCancellation, 36). A second removal does nothing.
    virtual void RemoveClient(const PlayerPtr& client);
    void DeletePlayer(const PlayerPtr& player) { RemoveClient(player); }
    void RemovePlayer(const PlayerPtr& player) { RemoveClient(player); }
    // The waiting line (QueueUp) holds live waiting clients, and at most as many of those that left.
    // The traffic job: once a second reports and resets the counters of that second.
    virtual bool DataTrafficHandler();

    // ---- receive path (ServerReceive.cpp) ----
    // Every received byte is checked before it is used: a TCP frame head whose checksum or length
    // fails ends that client's link (a stream cannot regain its frame edges), a datagram or frame that
    // fails its checksum or digest is dropped alone, a record that runs past its frame ends that frame
    // (logged). Nothing here throws at the caller; a failing record handler ends its own record only.
    //
    // Bytes that the partial TCP frames of all clients may hold together. Each client holds at most one
    // frame, whose body PackageSize bounds; past this budget the client holding the most loses its link
    // (logged).
    std::atomic<int64_t> HeldBytesBudget{int64_t{256} << 20};
    // Bytes held now by all clients' partial frames.
    int64_t HeldBytes() const;

    // The loop of one receive group's thread.
    void ProcessReceive(const std::shared_ptr<ThreadGroup>& group, std::stop_token token);
    // Reads at most one datagram of the server socket and routes it; the datagram transports supply it
    // (the core opens no socket).
    virtual void ReceiveProcessed(const EndPoint& remotePoint, bool& isSleep);
    // Routes one received datagram to its client's queue; an unknown end point is admitted first.
    virtual void ReceiveProcessed(const EndPoint& remotePoint, System::SegmentPtr buffer, bool tcp_udp);
    // The per-client receive step: checks and handles every queued datagram, then steps its Quill
    // kernel. The TCP transports replace it with their socket read, which calls ResolveBuffer.
    virtual void ResolveDataQueue(const PlayerPtr& client, bool& isSleep, uint64_t tick);
    // Once per receive pass per client of the group.
    virtual void OnClientTick(const PlayerPtr& client);
    // A client turned away as server-full is told nothing more, but what it sends is read and dropped,
    // so that its hang-up is seen and frees its record (a stream transport removes it then).
    virtual void DiscardReceived(const PlayerPtr& client, bool& isSleep);
    // TCP reassembly of one socket read (from the segment's position to its count). May replace the
    // caller's segment; the caller returns whatever segment it then holds to the pool.
    virtual void ResolveBuffer(const PlayerPtr& client, System::SegmentPtr& buffer);
    // The frame check (the segment positioned after the transport's own head: 0 for UDP, 5 for TCP),
    // then the records.
    virtual void DataCRCHandle(const PlayerPtr& client, System::Segment& buffer, bool isTcp);
    // Splits a checked frame body into records and routes each.
    virtual void DataHandle(const PlayerPtr& client, System::Segment& buffer);
    // A segment completed by the client's Quill kernel: records without head or check.
    virtual void ReliableTransportComplete(const PlayerPtr& client, System::Segment& buffer);
    // The client's partial frame is dropped (a resumed stream starts afresh); holder of the receive turn.
    void ResetReceiveHold(const PlayerPtr& client);
    // RTProgress(currValue / dataCount * 100, Sending) to the progress handler lists.
    void InvokeRevdRTProgress(const PlayerPtr& client, int32_t currValue, int32_t dataCount);
    void InvokeSendRTProgress(const PlayerPtr& client, int32_t currValue, int32_t dataCount);

    // ---- built-in commands and login (ServerCommands.cpp) ----
    // Login is the framework's design: a client that is neither logged in nor waiting is logged in by
    // its first ordinary request when OnUnClientRequest answers true, which it does by default (under
    // its user id); a host that checks a login overrides the hook (and may set PlayerID from the
    // request there). That request is consumed by the hook and never dispatched. Before login only the
    // heartbeat, identify, disconnect, ping and reliable-UDP commands are served.
    //
    // Routing of one record of a client, the segment positioned at the record's body.
    virtual void DataHandle(const PlayerPtr& client, Share::RPCModel& model, System::Segment& segment);
    // Commands answered before anything else: LAN discovery (20) and the connect probe (21).
    virtual bool IsInternalCommand(const PlayerPtr& client, const Share::RPCModel& model);
    // The commands of a logged-in client.
    virtual void CommandHandle(const PlayerPtr& client, Share::RPCModel& model, System::Segment& segment);
    // Logs the client in under its PlayerID (its user id when empty); a client already logged in under
    // that id is signed out, staying connected. Then the identify reply again, with the player id.
    virtual void LoginHandler(const PlayerPtr& client);
    void LoginInternal(const PlayerPtr& client);
    // Whether the client is still filed in AllClients (not removed).
    bool IsRegistered(const PlayerPtr& client) const;
    // Sign-out of a client that stays connected: its queues go out now, it leaves its scene, the hooks
    // run, and its next request logs it in again.
    void SignOutInternal(const PlayerPtr& client);
    virtual void OnSignOut(const PlayerPtr& client);
    // The server's IPv4 address that LAN discovery answers with: the last one of the host's name.
    virtual std::string BroadcastAddress() const;
    // Answers a LAN-discovery probe from `from` with the server's address, looked up at most once per
    // second, and each sender at most once per second (false when this one was not answered). An
    // answer is counted in `answered` before it leaves.
    bool AnswerLanProbe(const EndPoint& from, std::atomic<int64_t>* answered = nullptr);

    // ---- scene management and the scene tick (ServerScenes.cpp, ServerSceneTick.cpp) ----
    using SceneCallback = std::function<void(const ScenePtr&)>;
    // The forms with a player move it into the scene they register (its old scene is left). None is
    // given for an empty or taken name, and then nothing changes; `oldScene` receives the player's
    // current scene either way.
    ScenePtr CreateScene(const PlayerPtr& player, const std::string& name);
    ScenePtr CreateScene(const PlayerPtr& player, const ScenePtr& scene);
    ScenePtr CreateScene(const PlayerPtr& player, const std::string& name, const ScenePtr& scene);
    ScenePtr CreateScene(const PlayerPtr& player, const ScenePtr& scene, ScenePtr& oldScene);
    ScenePtr CreateScene(const std::string& name);
    ScenePtr CreateScene(const std::string& name, const ScenePtr& scene);
    // By name: the registered scene of that name (none and no change when there is none; the player's
    // own scene is given without leaving it). By object: the player leaves its scene and enters this
    // one, registered or not, even when it is the same.
    ScenePtr SwitchScene(const PlayerPtr& player, const std::string& name);
    ScenePtr SwitchScene(const PlayerPtr& player, const std::string& name, ScenePtr& oldScene);
    ScenePtr SwitchScene(const PlayerPtr& player, const ScenePtr& enterScene);
    ScenePtr SwitchScene(const PlayerPtr& player, const ScenePtr& enterScene, ScenePtr& oldScene);
    ScenePtr JoinScene(const PlayerPtr& player, const std::string& name) { return SwitchScene(player, name); }
    ScenePtr JoinScene(const PlayerPtr& player, const ScenePtr& scene) { return SwitchScene(player, scene); }
    ScenePtr EnterScene(const PlayerPtr& player, const std::string& name) {
        return SwitchScene(player, name);
    }
    ScenePtr EnterScene(const PlayerPtr& player, const ScenePtr& scene) { return SwitchScene(player, scene); }
    // Takes the player out of its registered scene (and with isEntMain into the main scene). A move into
    // a main scene that is not registered is refused before anything changes (logged, false).
    bool RemoveScenePlayer(const PlayerPtr& player, bool isEntMain,
                           const SceneCallback& exitCurrentSceneCall = {});
    void ExitScene(const PlayerPtr& player, bool isEntMain, const SceneCallback& exitCurrentSceneCall = {}) {
        RemoveScenePlayer(player, isEntMain, exitCurrentSceneCall);
    }
    // Unregisters the scene; with addToMainScene its players move into the main scene first. Refused
    // (logged, false, nothing changed) when that main scene is not registered or is the scene itself.
    bool RemoveScene(const std::string& name, bool addToMainScene,
                     const SceneCallback& exitCurrentSceneCall = {});
    // The player's scene when it is a scene of the server's scene type, else null.
    ScenePtr CurrentScene(const PlayerPtr& player) const;
    // Commands 4 and 5 (scene) and 6 and 7 (notice) of a logged-in client: the received bytes go out
    // unchanged, to the players of the sender's scene (the sender alone when it is in none) or to every
    // logged-in client, the sender included.
    virtual void OnSceneRelay(const PlayerPtr& client, const Share::RPCModel& model, bool reliable);
    virtual void OnNoticeRelay(const PlayerPtr& client, const Share::RPCModel& model, bool reliable);

    // The scene tick's pacing: every SyncSceneTime ms of the tick counter, and the one-second mark at
    // which each scene's FPS takes its count.
    struct SceneTickState {
        Event::TimerTick pacer;
        uint32_t nextSecond = 0;
    };
    virtual void SceneUpdateHandle(std::stop_token token);
    // One turn of the scene tick's loop at `tick`: a step when one is due (every registered scene
    // updated on the worker pool, all awaited), then the FPS roll at the second mark. True when a step
    // ran. Errors are logged as "场景更新异常:" and the loop goes on.
    bool SceneTickTurn(SceneTickState& state, uint32_t tick);
    // One step: every registered scene updated on the worker pool, all awaited; the first error of a
    // scene is raised once all are done.
    void UpdateScenes();
    // One tick of a registered scene (its locked update with OperationSync).
    virtual void UpdateScene(NetSceneBase& scene) = 0;

    // ---- RPC jobs, online players, sign-out and ping (ServerOnline.cpp) ----
    // The synchronised-variable job, at every step of the event thread: each client's changed variables
    // (CheckSyncVar with isLocal, so every variable takes part) go to it as SyncVarP2P (29), reliable;
    // an error ends that run (logged). It also sweeps the file transfers (idle ones, those of removed
    // clients) at most once a second. Answers IsRunServer.
    virtual bool SyncVarHandler();
    // Every ten minutes: drops the Players entries of disposed or signed-out clients.
    virtual bool CheckOnLinePlayers();
    // Looks the player id up in Players (a signed-out client stays there until the clean-up or a new
    // login under its id).
    virtual bool IsOnline(const std::string& playerID);
    virtual bool IsOnline(const std::string& playerID, PlayerPtr& client);
    // A logged-in client is signed out and stays connected (SignOutInternal); others are left alone.
    virtual void SignOut(const PlayerPtr& client);
    // Sends the client's queues now, removes it and logs "[Name]被强制下线...!".
    virtual void OfflineHandle(const PlayerPtr& client);
    void SetHeartTime(uint8_t timeoutLimit, int32_t interval);
    // Queues Ping (24), unreliable, with the tick count as 4 little-endian bytes; the answer raises
    // OnPingCallback with the round trip. The callback form adds `callback` to it for good.
    void Ping(const PlayerPtr& client);
    void Ping(const PlayerPtr& client, std::function<void(const PlayerPtr&, uint32_t)> callback);
    // Counts one receive of `length` bytes in the traffic.
    void SetRAC(int32_t length);
    // Takes the names of SYN-flood settings and changes nothing.
    virtual void SetAttackProtect(int32_t synAttackProtect, int32_t tcpMaxConnectResponseRetransmissions,
                                  int32_t tcpMaxHalfOpen, int32_t tcpMaxHalfOpenRetried,
                                  int32_t tcpMaxPortsExhausted);

    // ---- RPC adapters and handler modes (ServerRpcModes.cpp) ----
    // A serialize adapter replaces the four codecs and is announced in the identify reply; an RPC adapter
    // of the server's form (IRPCAdapter<NetPlayer>) replaces registration, dispatch and removal. Any
    // other adapter raises "无法识别的适配器!..." and installs nothing.
    void AddAdapter(const std::shared_ptr<Share::IAdapter>& adapter);
    // By kind; an adapter that is not of that kind, or the NetworkEvt kind, installs nothing.
    void AddAdapter(Share::AdapterType type, const std::shared_ptr<Share::IAdapter>& adapter);
    // The default dispatch of one call's handlers, by the command each was declared with: SafeCall with
    // the client first on the calling thread, SafeCallAsync the same on the worker pool, SingleCall the
    // same as a one-time job of the timer list (the event thread), any other at once with the call's
    // parameters only. A failing handler is logged ("方法:{0} {1} 详细信息:{2}") and the next one runs.
    void AddRpcWorkQueue(const Helper::RpcHelper::DispatchMap& methods, const PlayerPtr& client,
                         const Share::RPCModel& model);
    // `method` with the client first, then `pars`.
    static void InvokeSafeMethod(const PlayerPtr& client, const Share::IRPCMethod& method,
                                 std::span<const platform::Boxed> pars);
    // The warning of a call without handler: code 0 (no body for the hash), 1 (none for the name), 2 (a
    // body without handlers); other codes log nothing.
    void RpcLog(int32_t log, const PlayerPtr& client, const Share::RPCModel& model);

    // ---- file transfer (ServerFileTransfer.h) ----
    // Starts sending a file to the client in chunks of bufferSize bytes (see ServerFileTransfer).
    bool SendFile(const PlayerPtr& client, const std::string& filePath, int32_t bufferSize);
    // The next chunk of the client's outgoing transfer under `key`; nothing for an unknown key.
    void DownloadHandler(const PlayerPtr& client, uint32_t key);
    // Record routing's entry points: the body of a SendFile (30) record of a logged-in client, and of a
    // Download (31) record of any client. Bad bodies are logged and dropped.
    void ReceiveFileChunk(const PlayerPtr& client, const Share::RPCModel& model);
    void DownloadHandler(const PlayerPtr& client, const Share::RPCModel& model);
    // The transfers and their limits (settings).
    ServerFileTransfer& FileTransfer() { return fileTransfer_; }

private:
    // Hooked to OnRemoveClientHandle from construction; declared after the handler lists it uses.
    ServerFileTransfer fileTransfer_{*this};
    std::atomic<uint32_t> nextFileSweep_{0};

public:
    // ---- what the server runs on: tests give their own ----
    // The timer list of the timed jobs (null: the framework's shared list); set before Start.
    void SetTimer(Event::TimerEvent* timer) {
        timer_ = timer;
        rpcAdapter_.SetTimer(timer);
    }
    Event::TimerEvent& Timer() const;
    void SetWorkerPool(platform::ThreadPool* pool);
    platform::ThreadPool& WorkerPool() const;

    // Makes a record of the server's player type (admission) and a scene of its scene type.
    virtual PlayerPtr NewPlayer() const = 0;
    virtual ScenePtr NewScene() const = 0;
    // Whether a scene is of the server's scene type (a player's "current scene").
    virtual bool IsServerScene(const NetSceneBase* scene) const = 0;

protected:
    // Transport hooks, empty here, called by Start in this order.
    virtual void CreateServerSocket(uint16_t port);
    virtual void StartSocketHandler();
    virtual void CreateOtherThread();
    // Start-up steps.
    virtual void AddLoopEvent();
    virtual void CreateSenderThread();
    virtual void CreateSceneTickThread();
    void RegisterEvent();
    void InitUserID();
    void SetProcessThreads();

    // A loop's pacing until the run ends or its thread is interrupted.
    void WaitWhileRunning(std::stop_token token) const;
    // Starts a named background thread and keeps it under its name.
    std::shared_ptr<ServerThread> StartServerThread(const std::string& name,
                                                    std::function<void(std::stop_token)> body);

    // Ends every thread and timed job of the run (joins the threads); the typed server's destructor
    // calls it before its own part goes. Idempotent.
    void StopThreads();

    // The Instance rules of the typed server: claimed at Start when free, released at Close by its owner.
    virtual void ClaimInstance() = 0;
    virtual void ReleaseInstance() = 0;

    // The default codecs and RPC table operations that RegisterEvent installs.
    void AddRpcInternal(const platform::Boxed& target, bool append, const SyncVarCollect& onSyncVarCollect);
    void RemoveRpcInternal(const platform::Boxed& target);
    void OnRpcExecuteInternal(const PlayerPtr& client, const Share::RPCModel& model);
    static System::ByteArray OnSerializeRpcInternal(const Share::RPCModel& model);
    static Share::FuncData OnDeserializeRpcInternal(const System::ByteArray& buffer, int32_t index,
                                                    int32_t count);
    static System::ByteArray OnSerializeOptInternal(const Share::OperationList& list);
    static Share::OperationList OnDeserializeOptInternal(const System::ByteArray& buffer, int32_t index,
                                                         int32_t count);

private:
    void ResetRun();
    void RemoveOwnHooks();

    // Receive path: the partial-frame hold of a client and its share of the budget.
    void HoldFrame(const PlayerPtr& client, const uint8_t* data, int32_t count, int32_t bodyLength);
    void ReleaseHold(const PlayerPtr& client);
    void AccountHold(const PlayerPtr& client);
    // A removed client's receive state: its hold with its ledger entry, its queued datagrams. Run
    // under the client's receive turn.
    void DropReceiveState(const PlayerPtr& client);
    // A stream that lost its frame edges, or a hold over budget: the client's link ends (on the
    // client's own receive thread).
    void EndLink(const PlayerPtr& client);
    // Scenes: the two encoders a registered scene sends with.
    void InstallEncoders(const ScenePtr& scene);
    HeldBytesLedger heldBytes_;
    // LAN discovery: the address last looked up and when, and when each sender was last answered.
    static constexpr uint64_t kLanIntervalMs = 1000;
    static constexpr size_t kLanSendersKept = 4096;
    std::mutex lanMutex_;
    std::string lanAddress_;
    uint64_t lanAddressAt_ = 0;
    std::map<EndPoint, uint64_t> lanAnswered_;
    // A waiting client left: its entry is swept from the line once such entries are half of it.
    void ForgetWaiting();
    // Orders the line's changes (entries in, the next admitted out, a sweep).
    std::mutex queueUpMutex_;
    int32_t leftWaiting_ = 0;
    // When the run's receive threads were started (monotonic ms): their first heartbeat check falls
    // HeartInterval after it.
    std::atomic<uint64_t> receiveStart_{0};

    std::atomic<bool> isRunServer_{false};
    // Opened at Start and shut at Close: the timed jobs of a run end at their first run after it,
    // even when a new run has begun, and Close waits for a job in progress.
    std::shared_ptr<JobGate> jobGate_;
    std::atomic<uint8_t> frame_{1};
    std::atomic<int32_t> heartInterval_{2000};
    std::atomic<uint8_t> heartLimit_{5};
    std::atomic<bool> md5crc_{false};

    mutable std::mutex settingsMutex_;
    std::string mainSceneName_ = "MainScene";

    mutable std::mutex threadsMutex_;
    std::map<std::string, std::shared_ptr<ServerThread>> threads_;
    // ClientSnapshot's array and the AllClients version it was taken at (null: none taken yet).
    std::mutex snapshotMutex_;
    std::shared_ptr<const std::vector<PlayerPtr>> snapshot_;
    size_t snapshotVersion_ = 0;
    std::vector<std::shared_ptr<ThreadGroup>> threadGroups_;
    System::MyDictionary<int32_t, std::shared_ptr<ThreadGroup>> threadGroupDict_;

    // The tokens of the hooks RegisterEvent added, removed again by Close.
    struct OwnHooks {
        uint64_t starting = 0, startupCompleted = 0, hasConnect = 0, removeClient = 0, operationSync = 0,
                 revdBuffer = 0, receiveFile = 0, revdRTProgress = 0, sendRTProgress = 0;
    } ownHooks_;
    // The server object's own handlers are registered (from Start to Close).
    bool ownRpc_ = false;
    // The Log sink as bound (its identity is this server).
    bool logBound_ = false;
    Event::LogHandler boundLog_;

    Adapter::CallSiteRpcAdapter<NetPlayer> rpcAdapter_{*this};
    Event::TimerEvent* timer_ = nullptr;
    platform::ThreadPool* pool_ = nullptr;
};

}  // namespace Net::Server
