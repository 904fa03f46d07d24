#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/serialization/share/NetCmd.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/ServerBase.h"
#include "framework/server/ThreadGroup.h"
#include "framework/server/transports/TcpFrameHead.h"
#include "framework/server/transports/TcpServerTransport.h"
#include "platform/runtime/Clock.h"

namespace Net::Server {

// The server core bound to TCP: a listening IPv4 stream socket, the accept thread
// "ProcessAcceptConnect" that reads each connection's previous user id (a lost record is resumed
// from the address it had), each client's socket read by the thread of its receive group, the 5-byte
// frame head (21 with MD5) on every packet, writes that keep what the socket does not take at once,
// a slower heartbeat (600000 ms, limit 2) and the reconnection deadline (ReconnectionTimeout).
//
// Threads: as the server core; the accept thread owns the sockets that have not sent yet.
// TcpServer<> is the server of the framework's own player and scene types.
template <class Player = NetPlayer, class Scene = DefaultScene>
class TcpServer : public ServerBase<Player, Scene> {
    using Base = ServerBase<Player, Scene>;

public:
    using PlayerPtr = ServerCore::PlayerPtr;
    using ScenePtr = ServerCore::ScenePtr;

    // TCP's defaults: a 5-byte frame head, a heartbeat every 600000 ms, removal after 2 silent checks.
    TcpServer() {
        this->SetFrame(TcpFrameHead::kPlain);
        this->SetHeartInterval(600000);
        this->SetHeartLimit(2);
    }
    ~TcpServer() override {
        this->StopThreads();
        transport_.Shut();
    }

    // Also sets frame to 21 (on) or 5 (off).
    void SetMD5CRC(bool value) override {
        ServerCore::SetMD5CRC(value);
        this->SetFrame(TcpFrameHead::Size(value));
    }

    // Bytes a client may leave unread before it is dropped as not reading (taken at accept); 16 MiB.
    size_t PendingLimit() const { return transport_.PendingLimit.load(); }
    void SetPendingLimit(size_t bytes) { transport_.PendingLimit.store(bytes); }

    // The listening port (the one chosen when Start was given 0); 0 while closed.
    uint16_t LocalPort() const { return transport_.LocalPort(); }

    void Close() override {
        // The readers, the accept thread and the send jobs end before the sockets under them close.
        this->StopThreads();
        this->OnRemoveClientHandle.Remove(std::exchange(forgetHook_, 0));
        transport_.Shut();
        Base::Close();
    }

    // ---- receive ----
    void ReceiveProcessed(const EndPoint&, bool&) override {}
    void ResolveDataQueue(const PlayerPtr& client, bool& isSleep, uint64_t) override {
        transport_.Read(client, isSleep);
    }
    void CheckHeart(const PlayerPtr& client, uint64_t tick) override { transport_.CheckHeart(client, tick); }
    void DiscardReceived(const PlayerPtr& client, bool& isSleep) override {
        transport_.Discard(client, isSleep);
    }

    // LAN discovery (20) and the connect probe (21) mean nothing on a stream: swallowed without an answer.
    bool IsInternalCommand(const PlayerPtr&, const Share::RPCModel& model) override {
        return model.cmd == Share::NetCmd::Broadcast || model.cmd == Share::NetCmd::Connect;
    }

    // ---- send ----
    // A send job writes the two queues and the bytes the socket did not take before: without any, the
    // job would do nothing and none is queued (a thousand idle clients would otherwise cost a million
    // empty jobs a second).
    bool HasSendWork(const PlayerPtr& client) const override {
        return ServerCore::HasSendWork(client) || transport_.HasPending(client);
    }
    void SendRTDataHandle(const PlayerPtr& client, System::QueueSafe<Share::RPCModel>& queue) override {
        transport_.Flush(client);
        this->SendDataHandle(client, queue, true);
    }
    // A frame body never passes PackageSize, past which a client ends the stream.
    int32_t PacketBodyLimit() const override { return this->PackageSize; }
    std::vector<uint8_t> PackData(System::Segment& stream) override {
        return TcpFrameHead::Pack(stream, this->MD5CRC(), this->Password);
    }
    void SendByteData(const PlayerPtr& client, const std::vector<uint8_t>& buffer, bool) override {
        transport_.Write(client, buffer);
    }

    // A new record gets its link before it is registered.
    void AcceptHander(const PlayerPtr& client) override { transport_.Attach(client); }
    using Base::AcceptHander;

    // ---- groups ----
    // A registered scene takes the next receive group of the rotation the clients share.
    void OnSceneGroupSet(const ScenePtr& scene) override {
        const auto groups = this->ThreadGroups();
        if (!scene || groups.empty()) return;
        const auto turn = static_cast<uint32_t>(this->threadNum.fetch_add(1));
        scene->Group = groups[turn % groups.size()];
    }

protected:
    TcpServerTransport& Transport() { return transport_; }

    void CreateServerSocket(uint16_t port) override {
        const uint64_t connections = static_cast<uint64_t>(std::max(0, this->OnlineLimit)) +
                                     static_cast<uint64_t>(std::max(0, this->LineUp));
        transport_.Open(port, this->LineUp, connections);
        this->Server = transport_.Acceptor();
        forgetHook_ =
            this->OnRemoveClientHandle.Add([this](const PlayerPtr& client) { transport_.Forget(client); });
    }
    void CreateOtherThread() override {
        this->StartServerThread("ProcessAcceptConnect",
                                [this](std::stop_token token) { transport_.AcceptLoop(token); });
    }

private:
    uint64_t forgetHook_ = 0;
    TcpServerTransport transport_{*this};
};

}  // namespace Net::Server
