// ServerCore: the defaults of the overridable hooks and the transport hooks (empty in the core).

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/server/ServerCore.h"

namespace Net::Server {

using Event::NDebug;

// Default behaviour for the server's hooks: a log line for start-up and connection events, true
// from the hooks that return a bool, and nothing from the rest. RegisterEvent puts several of them
// into the handler lists, while Start calls the transport hooks directly.
bool ServerCore::OnUnClientRequest(const PlayerPtr&, const Share::RPCModel&) {
    return true;
}
void ServerCore::OnStarting() {
    NDebug::Log("服务器开始运行...");
}
void ServerCore::OnStartupCompleted() {
    NDebug::Log("服务器启动成功!");
}
void ServerCore::OnHasConnect(const PlayerPtr& client) {
    NDebug::Log(fmt::format("[{0} {1}]连接服务器!", client->ToString(), EndPointText(client->RemotePoint)));
}
void ServerCore::OnConnectLost(const PlayerPtr& client) {
    NDebug::Log(fmt::format("[{0}]连接中断!", client->ToString()));
}
void ServerCore::OnReconnecting(const PlayerPtr& client) {
    NDebug::Log(fmt::format("[{0}]断线重连成功", client->ToString()));
}
// RemoveClient raises this before it disposes the record. The inserted word marks a client whose
// Redundant flag is set.
void ServerCore::OnRemoveClient(const PlayerPtr& client) {
    NDebug::Log(fmt::format("[{0}]断开{1}连接!", client->ToString(), client->Redundant.load() ? "冗余" : ""));
}
void ServerCore::OnInvokeRpc(const PlayerPtr&) {}
void ServerCore::OnReceiveBuffer(const PlayerPtr&, const Share::RPCModel&) {}
bool ServerCore::OnReceiveFile(const PlayerPtr&, const Share::FileData&) {
    return true;
}
void ServerCore::OnRevdRTProgress(const PlayerPtr&, const Share::RTProgress&) {}
void ServerCore::OnSendRTProgress(const PlayerPtr&, const Share::RTProgress&) {}
void ServerCore::OnSceneGroupSet(const ScenePtr&) {}

// Start calls this before it sets the running flag, so an override that throws here leaves the
// server not marked as running.
void ServerCore::CreateServerSocket(uint16_t) {}
void ServerCore::StartSocketHandler() {}
void ServerCore::CreateOtherThread() {}

}  // namespace Net::Server
