#pragma once

#include "framework/server/transports/UdpServer.h"

namespace Net::Server {

// The datagram server under the name of the reliable-UDP transport: a UdpServer with nothing added.
template <class Player = NetPlayer, class Scene = DefaultScene>
class QuillServer : public UdpServer<Player, Scene> {
public:
    QuillServer() = default;
};

}  // namespace Net::Server
