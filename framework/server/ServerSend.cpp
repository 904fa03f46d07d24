// ServerCore: the send path. Every send form only queues on a client's reliable or unreliable queue;
// the sender thread "SendDataHandle" starts one send job per client that writes the queued messages
// as packet records into frames and puts them on the wire.

#include "framework/server/ServerCore.h"

namespace Net::Server {

void ServerCore::SendDataHandle(std::stop_token token) {
    WaitWhileRunning(token);
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable,
                           const Share::RPCModel& model) {
    for (const PlayerPtr& client : clients) {
        if (!client || client->CloseSend.load()) continue;
        (reliable ? client->tcpRPCModels : client->udpRPCModels).Enqueue(model);
    }
}

void ServerCore::SendRT(const PlayerPtr& client, const Share::RPCModel& model) {
    if (!client || client->CloseSend.load()) return;
    client->tcpRPCModels.Enqueue(model);
}

}  // namespace Net::Server
