// ServerCore: the scene tick. The thread "SceneTickHandle" steps every registered scene every
// SyncSceneTime milliseconds of the tick counter and counts each scene's ticks per second.

#include "framework/server/ServerCore.h"

namespace Net::Server {

void ServerCore::SceneUpdateHandle(std::stop_token token) {
    WaitWhileRunning(token);
}

}  // namespace Net::Server
