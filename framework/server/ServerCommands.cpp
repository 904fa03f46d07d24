// ServerCore: what each received record is: an internal command, a built-in command of the protocol,
// the first request of a client that is not logged in (which logs it in), or a call, relay or raw
// message passed on. Runs on the receive thread of the client's group.

#include "framework/server/ServerCore.h"

namespace Net::Server {

void ServerCore::DataHandle(const PlayerPtr& client, Share::RPCModel&, System::Segment&) {
    client->heart.store(0);
}

}  // namespace Net::Server
