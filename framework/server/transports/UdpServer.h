#pragma once

#include <fmt/format.h>

#include "framework/base/scheduling/ManagedThreadId.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/transports/UdpServerCommon.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

// The server core bound to one IPv4 datagram socket. Every receive thread polls the shared socket; the
// thread that reads the first datagram of a new end point accepts the client and becomes its group
// thread, so that the client's datagrams, records and kernel steps all run there. All reliable traffic
// of a client goes through its own reliable-UDP kernel as ReliableTransport (15) records; a silent
// client is removed by the core heartbeat.
//
// UdpServer<> is the server of the framework's own player and scene types.
template <class Player = NetPlayer, class Scene = DefaultScene>
class UdpServer : public UdpServerCommon<Player, Scene> {
public:
    using PlayerPtr = ServerCore::PlayerPtr;

    UdpServer() = default;

    // The receive group of the accepting thread; a thread outside the groups cannot accept.
    void OnThreadQueueSet(const PlayerPtr& client) override {
        auto group = this->ThreadGroupOf(CurrentManagedThreadId());
        if (!group) {
            throw platform::Exception(platform::ExceptionKind::InvalidOperation,
                                      fmt::format("[{0}]只有接收线程可以接受客户端!", client->ToString()));
        }
        client->Group.store(std::move(group));
    }

protected:
    bool MayAcceptHere() const override { return this->ThreadGroupOf(CurrentManagedThreadId()) != nullptr; }
};

}  // namespace Net::Server
