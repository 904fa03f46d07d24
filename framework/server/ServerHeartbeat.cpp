// ServerCore: the heartbeat check, client removal and the once-a-second traffic accounting.

#include "framework/server/ServerCore.h"

namespace Net::Server {

bool ServerCore::DataTrafficHandler() {
    return IsRunServer();
}

}  // namespace Net::Server
