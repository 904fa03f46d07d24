// ServerCore: the synchronised-variable job and the periodic clean-up of the logged-in players.

#include "framework/server/ServerCore.h"

namespace Net::Server {

bool ServerCore::SyncVarHandler() {
    return IsRunServer();
}

bool ServerCore::CheckOnLinePlayers() {
    for (const auto& [playerID, client] : Players.Entries()) {
        if (client->isDispose.load() || !client->Login.load()) Players.TryRemoveIf(playerID, client);
    }
    return IsRunServer();
}

}  // namespace Net::Server
