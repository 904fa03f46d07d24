#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/collections/QueueSafe.h"
#include "framework/client/core/FileData.h"
#include "framework/client/kernel/IQuill.h"
#include "framework/client/model/MessageModel.h"
#include "framework/client/rpc/IRpcHandler.h"
#include "framework/client/rpc/RpcHelper.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"
#include "framework/server/GroupSlot.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Server {

class NetSceneBase;
class ThreadGroup;

// The address and port of a client, whichever transport carries it: the key of the server's client
// table and the destination of datagram sends.
using EndPoint = asio::ip::udp::endpoint;
// "address:port" ("[address]:port" for IPv6).
std::string EndPointText(const EndPoint& endPoint);

// The server's record of one connection: its socket or end point, the identity given at accept and at
// login, its scene membership, its send and receive queues, the reassembly state of a TCP stream, the
// heartbeat counter, its place in the admission queue, its reliable-UDP kernel and its own RPC tables.
// A game derives its player class from it and overrides the hooks. Records are held by std::shared_ptr
// (the server makes them with std::make_shared).
//
// Threads: its receive thread (receive, reassembly, dispatch, heartbeat), the sender's jobs (queues,
// IsSending), the scene tick (OnUpdate under the scene lock) and whichever thread moves it between
// scenes. Flags and counters are atomic, the texts, the scene reference, the socket and the address
// sit behind small locks; the receive state belongs to the holder of the receive turn (below); the
// RPC tables are written at login.
class NetPlayer : public Share::RpcHandlerTables, public std::enable_shared_from_this<NetPlayer> {
public:
    NetPlayer();
    explicit NetPlayer(std::shared_ptr<asio::ip::tcp::socket> client);
    explicit NetPlayer(const EndPoint& remotePoint);
    // A record that is destroyed is disposed first.
    ~NetPlayer() override;

    // ---- identity ----
    std::string Name() const;
    void SetName(std::string value);
    std::string PlayerID() const;
    void SetPlayerID(std::string value);
    std::string SceneName() const;
    void SetSceneName(std::string value);
    // The current scene (held weakly: the server's scene table owns scenes), or null.
    virtual std::shared_ptr<NetSceneBase> Scene() const;
    virtual void SetScene(const std::shared_ptr<NetSceneBase>& value);

    // The connection's socket (TCP transports); null for datagram clients. A resumed connection swaps
    // it while other threads read it, hence the lock.
    std::shared_ptr<asio::ip::tcp::socket> Client() const;
    void SetClient(std::shared_ptr<asio::ip::tcp::socket> socket);
    // Set by a transport whose link owns the socket and closes it under the link's own lock: Dispose
    // calls it instead of closing the socket itself. Set before the record is registered.
    std::function<void()> CloseLink;
    // The asynchronous TCP server's receive record; released at disposal.
    std::shared_ptr<void> ReceiveArgs;
    // The address the record is filed under in the server's client table. Set before the record is
    // registered; a resumed TCP record is filed again under its new connection's address
    // (SetRemoteEndPoint), so the server reads it through RemoteEndPoint.
    EndPoint RemotePoint;
    EndPoint RemoteEndPoint() const;
    // Files the record under `point` as its address too.
    void SetRemoteEndPoint(const EndPoint& point);
    // The key the record is filed under in the client table: its address, or the key of its own that a
    // lost TCP record is set aside under when a new connection comes from its address.
    EndPoint FiledKey() const;
    void SetFiledKey(const EndPoint& key);
    std::atomic<int32_t> UserID{0};
    platform::DateTime ConnectTime;
    // TCP: the monotonic millisecond count (platform::Clock::Milliseconds) until which a lost connection
    // may still be resumed.
    std::atomic<uint64_t> ReconnectTimeout{0};

    // ---- state ----
    std::atomic<uint8_t> heart{0};
    std::atomic<bool> Login{false};
    std::atomic<bool> isDispose{false};
    std::atomic<bool> CloseSend{false};
    std::atomic<bool> CloseReceive{false};
    std::atomic<bool> Redundant{false};
    std::atomic<bool> IsSending{false};
    // A message was queued while a send job held IsSending: that job looks at the queues again once
    // it has cleared IsSending, so the message does not wait for the sender thread's next sweep.
    std::atomic<bool> SendAgain{false};
    // Place in the admission queue: above 0 while waiting, the largest int32 when turned away as
    // server-full, 0 otherwise.
    std::atomic<int32_t> QueueUpNo{0};
    bool IsQueueUp() const { return QueueUpNo.load() > 0; }
    // Turned away as server-full.
    bool IsRefused() const { return QueueUpNo.load() == std::numeric_limits<int32_t>::max(); }
    // A refusal for a full queue was logged and no message was admitted since.
    std::atomic<bool> QueueFullLogged{false};
    // The scene's membership token while a member; 0 before the first scene, -1 after leaving one.
    std::atomic<int32_t> SceneHash{0};
    // The receive group whose thread processes this client (set at accept and by a scene with a group).
    GroupSlot Group;

    // ---- the receive turn: who owns the receive state ----
    // The receive state of a record is the TCP reassembly hold below (with its share of the server's
    // held-bytes budget), the queued datagrams (RevdQueue) and the input side of its kernel. Only the
    // thread holding the record's receive turn touches it: the thread of the record's receive group
    // during its pass over the record, or the asynchronous reader during one completion. A thread that
    // finds the turn taken passes the record over: a record that changes receive group in the middle
    // of a read (a login, a scene with its own group) is taken by the new group's thread only once the
    // old one has finished that read, so its bytes are handled by one thread at a time, in order.
    //
    // Work that another thread has for the receive state (freeing it when the record is removed, the
    // sign-out of a record whose player id a login on another thread took) is handed to the turn: it
    // runs at once when the turn is free, else on the holder's thread as it leaves the turn. Handed
    // work runs outside every other lock of the record.
    bool TryTakeReceiveTurn();
    // Leaves the turn, then runs what was handed to it meanwhile.
    void LeaveReceiveTurn();
    void HandToReceiveTurn(std::function<void()> work);

    // ---- TCP reassembly (holder of the receive turn) ----
    int32_t stack = 0;
    int32_t stackIndex = 0;
    int32_t stackCount = 0;
    // Created at accept with the framework's base capacity; null once disposed.
    std::shared_ptr<std::vector<uint8_t>> stackStream;

    // ---- queues ----
    System::QueueSafe<Share::RPCModel> tcpRPCModels;
    System::QueueSafe<Share::RPCModel> udpRPCModels;
    // Held by whoever sends the two queues (a send job or a direct send), so that they take turns.
    std::mutex sendLock;
    // A reliable record that did not fit the kernel's package limit: the first of the next block
    // (under sendLock); HasCarriedRecord says one waits.
    Share::RPCModel carriedRecord;
    std::atomic<bool> HasCarriedRecord{false};
    System::QueueSafe<System::SegmentPtr> RevdQueue;
    // RevdQueue was full and a drop was logged; cleared by the next datagram queued.
    std::atomic<bool> ReceiveQueueFullLogged{false};
    std::shared_ptr<Share::IQuill> Quill;
    System::MyDictionary<int32_t, Share::FileData> ftpDic;

    // ---- disposal ----
    // Once only: closes the socket (through CloseLink when a link owns it), drops every pending send,
    // and closes sending and receiving. The receive state is freed by the server under the receive
    // turn; scene membership, identity and RPC tables stay.
    virtual void Dispose();

    // ---- RPC ----
    // Registers this object's own handlers (and synchronised members) in its own tables.
    void AddRpc(bool append);
    void AddRpc(const Share::RpcTarget& target, bool append);
    void RemoveRpc(const platform::Boxed& target) override;
    // The synchronised variables. Every reach into the table (a registration, an arriving value)
    // marks the record, so that the server's variable job checks only records that may hold any.
    System::MyDictionary<uint16_t, std::shared_ptr<Share::SyncVarInfo>>& SyncVarDic() override {
        syncVarsReached_.store(true, std::memory_order_release);
        return RpcHandlerTables::SyncVarDic();
    }
    bool MayHoldSyncVars() const { return syncVarsReached_.load(std::memory_order_acquire); }
    // Dispatches a call through this player's own tables, on the calling thread.
    virtual void OnRpcExecute(const Share::RPCModel& model);
    // Runs every handler of a found body at once with the call's parameters; an error ends the loop
    // and reaches the caller.
    void AddRpcWorkQueue(const Helper::RpcHelper::DispatchMap& methods, NetPlayer* client,
                         const Share::RPCModel& model);
    // The warning for a call nobody handles (codes 0, 1, 2; any other logs nothing).
    void RpcLog(int32_t log, NetPlayer* client, const Share::RPCModel& model);

    // ---- hooks ----
    virtual bool OnUnClientRequest(const Share::RPCModel& model);
    virtual bool OnWSUnClientRequest(const Share::MessageModel& model);
    virtual void OnRevdBufferHandle(const Share::RPCModel& model);
    virtual void OnWSRevdBuffer(const Share::MessageModel& model);
    virtual void OnConnectLost();
    virtual void OnReconnecting();
    virtual void OnRemoveClient();
    // After the login is accepted: logs "玩家[<Name>]登录了游戏...".
    virtual void OnStart();
    // On every tick of the player's scene, before its operations go out (under the scene lock).
    virtual void OnUpdate();
    virtual void OnEnter();
    virtual void OnExit();
    virtual void OnSignOut();
    virtual void OnRemove();
    // True keeps the batch from the player's scene.
    virtual bool OnOperationSync(const Share::OperationList& list);
    virtual void OnSyncPropertyHandler(const Share::RPCModel& model);
    virtual void Close();

    // ---- other ----
    // The remote end point in the socket-address form (family, port, address bytes), kept after the
    // first call.
    std::vector<uint8_t> RemoteAddressBuffer();
    // True when a public instance field of `type` has a class type, searching structure fields below
    // (at most four further structure levels per top-level field, counted in visiting order).
    static bool CheckIsClass(const platform::TypeInfo* type, int32_t& layer, bool root);
    // "玩家ID:{0} 用户ID:{1} 场景ID:{2} 登录:{3}".
    virtual std::string ToString() const;

    // Registers "Net.Server.NetPlayer" with the runtime's type registry, once per process.
    static void RegisterType();

private:
    void DrainSendQueues();
    void RunHandedWork();

    mutable std::mutex socketMutex_;
    std::shared_ptr<asio::ip::tcp::socket> client_;
    std::optional<EndPoint> filedKey_;
    std::atomic<bool> receiveTurn_{false};
    std::mutex handedMutex_;
    std::vector<std::function<void()>> handed_;
    std::atomic<size_t> handedCount_{0};

    mutable std::mutex textMutex_;
    std::string name_;
    std::string playerID_;
    std::string sceneName_;
    std::weak_ptr<NetSceneBase> scene_;
    std::vector<uint8_t> addressBuffer_;
    std::once_flag disposeOnce_;
    std::atomic<bool> syncVarsReached_{false};
};

}  // namespace Net::Server
