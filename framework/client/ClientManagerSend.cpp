// The manager's send operations: each forwards to the existing client unchanged and does nothing while
// there is none. The forms without a command byte use the client's defaults (CallRpc for calls,
// OtherCmd for raw bytes); CallRpc and Request are plain unreliable sends of a call.

#include "framework/client/ClientManager.h"
#include "framework/client/NetCmd.h"

namespace Net::Component {

using Share::NetCmd;

void ClientManager::Send(const System::ByteArray& buffer) {
    if (_client) _client->Send(buffer);
}

void ClientManager::Send(uint8_t cmd, const System::ByteArray& buffer) {
    if (_client) _client->Send(cmd, buffer);
}

void ClientManager::Send(const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->Send(NetCmd::CallRpc, func, std::move(pars));
}

void ClientManager::Send(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->Send(cmd, func, std::move(pars));
}

void ClientManager::CallRpc(const std::string& func, std::vector<platform::Boxed> pars) {
    Send(func, std::move(pars));
}

void ClientManager::CallRpc(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    Send(cmd, func, std::move(pars));
}

void ClientManager::Request(const std::string& func, std::vector<platform::Boxed> pars) {
    Send(func, std::move(pars));
}

void ClientManager::Request(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    Send(cmd, func, std::move(pars));
}

void ClientManager::SendRT(const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->SendRT(NetCmd::CallRpc, func, std::move(pars));
}

void ClientManager::SendRT(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->SendRT(cmd, func, std::move(pars));
}

void ClientManager::SendRT(const System::ByteArray& buffer) {
    if (_client) _client->SendRT(NetCmd::OtherCmd, buffer);
}

void ClientManager::SendRT(uint8_t cmd, const System::ByteArray& buffer) {
    if (_client) _client->SendRT(cmd, buffer);
}

}  // namespace Net::Component
