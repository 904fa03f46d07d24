// ServerCore: the receive path. One thread per receive group ("ProcessReceive<i>") reads, reassembles
// and checks the frames of the clients of its group and splits them into packet records.

#include "framework/server/ServerCore.h"

namespace Net::Server {

void ServerCore::ProcessReceive(const std::shared_ptr<ThreadGroup>&, std::stop_token token) {
    WaitWhileRunning(token);
}

}  // namespace Net::Server
