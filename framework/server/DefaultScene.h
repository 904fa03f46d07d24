#pragma once

#include "framework/server/NetPlayer.h"
#include "framework/server/NetScene.h"

namespace Net::Server {

// The scene of the non-generic servers: relays its operations on the reliable queue.
class DefaultScene : public NetScene<NetPlayer> {
public:
    DefaultScene() { SendOperationReliable = true; }
    explicit DefaultScene(int32_t number) : NetScene<NetPlayer>(number) { SendOperationReliable = true; }
};

}  // namespace Net::Server
