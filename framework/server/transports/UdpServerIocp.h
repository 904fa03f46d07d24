#pragma once

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/transports/UdpAsyncSocket.h"
#include "framework/server/transports/UdpServerCommon.h"

namespace Net::Server {

// The datagram server on the socket's asynchronous operations: a standing receive-from, posted before
// the first client arrives, routes every datagram as a polled one is (the receive threads poll the same
// socket too), and every packet goes out as an asynchronous send-to from a pooled record. Clients are
// spread over the receive groups in turn; each has its own reliable-UDP kernel as on UdpServer.
//
// UdpServerIocp<> is the server of the framework's own player and scene types.
template <class Player = NetPlayer, class Scene = DefaultScene>
class UdpServerIocp : public UdpServerCommon<Player, Scene> {
public:
    using PlayerPtr = ServerCore::PlayerPtr;
    // The smallest packet that is refused: the largest datagram over IPv4 is one byte shorter.
    static constexpr size_t kRefusedSize = 65507;

    UdpServerIocp() = default;
    ~UdpServerIocp() override { this->ShutTransport(); }

    // Not sent: a packet that is only a head; one of kRefusedSize bytes or more (logged). Counted in the
    // traffic when its send has started.
    void SendByteData(const PlayerPtr& client, const std::vector<uint8_t>& buffer, bool) override {
        if (buffer.size() <= this->frame()) return;
        if (buffer.size() >= kRefusedSize) {
            Event::NDebug::LogError(fmt::format("[{0}] 数据太大! 请使用SendRT", client->ToString()));
            return;
        }
        async_.Send(client->RemotePoint, buffer);
        this->traffic.sendAmount.fetch_add(1);
        this->traffic.sendCount.fetch_add(static_cast<int32_t>(buffer.size()));
    }

protected:
    // Any thread, once the receive groups exist: the standing receive runs before they are made, and a
    // client accepted then would belong to no group (never served, never removed).
    bool MayAcceptHere() const override { return !this->ThreadGroups().empty(); }
    void StartSocketHandler() override { async_.Start(); }
    void StopSocketHandler() override { async_.Stop(); }

private:
    UdpAsyncSocket async_{*this, this->MutableTransport()};
};

}  // namespace Net::Server
