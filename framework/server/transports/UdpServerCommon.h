#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerBase.h"
#include "framework/server/transports/UdpServerTransport.h"

namespace Net::Server {

namespace detail {
// Set while this thread handles the records of a package its kernel completed: kernel frames travel in
// plain datagrams only, and one nested in a package would let a peer drive the parsing arbitrarily deep.
inline thread_local bool t_inKernelPackage = false;
}  // namespace detail

// The part the datagram servers share: the server core over one datagram socket, every client with
// its own reliable-UDP kernel (accept), datagrams routed by end point (UdpServerTransport), packets
// written to the client's end point. Which thread may accept a new end point is the derived server's
// choice (MayAcceptHere).
template <class Player, class Scene>
class UdpServerCommon : public ServerBase<Player, Scene> {
    using Base = ServerBase<Player, Scene>;

public:
    using PlayerPtr = ServerCore::PlayerPtr;

    UdpServerCommon() {
        transport_.SetAcceptRule([this] { return MayAcceptHere(); });
    }
    ~UdpServerCommon() override { ShutTransport(); }

    // The bound port (the one the system chose when Start was given 0); 0 while closed.
    uint16_t LocalPort() const { return transport_.LocalPort(); }
    const UdpServerTransport& Transport() const { return transport_; }

    void Close() override {
        ShutTransport();
        Base::Close();
    }

    // ---- receive ----
    void ReceiveProcessed(const EndPoint&, bool& isSleep) override { transport_.Poll(isSleep); }
    void ReceiveProcessed(const EndPoint& remotePoint, System::SegmentPtr buffer, bool) override {
        transport_.Route(remotePoint, std::move(buffer));
    }
    void DataHandle(const PlayerPtr& client, Share::RPCModel& model, System::Segment& segment) override {
        if (model.cmd == Share::NetCmd::ReliableTransport && detail::t_inKernelPackage) {
            Event::NDebug::LogError(
                fmt::format("[{0}]可靠传输数据包内含有可靠传输帧, 已丢弃!", client->ToString()));
            return;
        }
        Base::DataHandle(client, model, segment);
    }
    using Base::DataHandle;
    void ReliableTransportComplete(const PlayerPtr& client, System::Segment& buffer) override {
        struct InPackage {
            InPackage() { detail::t_inKernelPackage = true; }
            ~InPackage() { detail::t_inKernelPackage = false; }
        } guard;
        Base::ReliableTransportComplete(client, buffer);
    }

    // ---- accept ----
    // The new client's kernel, right after its receive group is set.
    void AcceptHander(const PlayerPtr& client) override { transport_.GiveKernel(client); }
    using Base::AcceptHander;

    // ---- send ----
    bool WriteDatagram(const EndPoint& remotePoint, std::span<const uint8_t> datagram) override {
        return transport_.Write(remotePoint, datagram);
    }

protected:
    // Whether the calling thread may make a client of a new end point.
    virtual bool MayAcceptHere() const = 0;

    void CreateServerSocket(uint16_t port) override {
        transport_.Open(port);
        this->Server = transport_.Socket();
    }
    // The readers and the send jobs end before the socket under them closes; the asynchronous side of
    // a derived server ends first (StopSocketHandler).
    void ShutTransport() {
        this->StopThreads();
        StopSocketHandler();
        this->Server.reset();
        this->ServerArgs.reset();
        transport_.Shut();
    }
    virtual void StopSocketHandler() {}
    UdpServerTransport& MutableTransport() { return transport_; }

private:
    UdpServerTransport transport_{*this};
};

}  // namespace Net::Server
