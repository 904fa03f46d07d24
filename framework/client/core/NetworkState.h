#pragma once

#include <cstdint>

namespace Net::Share {

// The client's connection state (see ClientBase). The client never sets OnWhenQueuing and
// OnQueueCancellation itself; AddStateHandler accepts the latter.
enum class NetworkState : uint8_t {
    None = 0,
    Connected = 1,
    ConnectFailed = 2,
    TryToConnect = 3,
    TryToConnectFailed = 4,
    Disconnect = 5,
    ConnectLost = 6,
    ConnectClosed = 7,
    Connection = 8,
    Reconnect = 9,
    OnWhenQueuing = 10,
    OnQueueCancellation = 11,
};

// Flow-control mode of the reliable-UDP kernel.
enum class FlowControlMode : uint8_t { Normal = 0, Quick = 1 };

// The kind of an adapter given to ClientBase::AddAdapter.
enum class AdapterType : uint8_t { Serialize = 0, RPC = 1, NetworkEvt = 2 };

// One second of traffic, raised by the client's flow job on the event thread. A value.
struct Dataflow {
    int32_t sendNumber = 0;
    int32_t sendCount = 0;
    int32_t receiveNumber = 0;
    int32_t receiveCount = 0;
    int32_t resolveNumber = 0;
    int32_t sendLoopNum = 0;
    int32_t revdLoopNum = 0;
    int64_t outflowTotal = 0;
    int64_t inflowTotal = 0;
};

// The ten callbacks through which a game object follows a client's connection; ClientBase delivers
// every one of them on the main thread (at its NetworkTick).
class INetworkHandle {
public:
    virtual ~INetworkHandle() = default;
    virtual void OnConnected() = 0;
    virtual void OnConnectFailed() = 0;
    virtual void OnConnectLost() = 0;
    virtual void OnDisconnect() = 0;
    virtual void OnTryToConnect() = 0;
    virtual void OnReconnect() = 0;
    virtual void OnCloseConnect() = 0;
    virtual void OnWhenQueuing(int32_t totalCount, int32_t count) = 0;
    virtual void OnQueueCancellation() = 0;
    virtual void OnServerFull() = 0;
};

}  // namespace Net::Share
