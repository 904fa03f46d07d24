// The manager's send operations: each forwards to the existing client unchanged and does nothing while
// there is none.

#include "framework/client/manager/ClientManager.h"

namespace Net::Component {

// Reads _client directly instead of client(), which makes a client when there is none, so sending
// never creates one. The method returns nothing: a buffer sent before a client exists is dropped,
// not held for a later one, and the caller isn't told.
void ClientManager::Send(const System::ByteArray& buffer) {
    if (_client) _client->Send(buffer);
}

void ClientManager::Send(uint8_t cmd, const System::ByteArray& buffer) {
    if (_client) _client->Send(cmd, buffer);
}

// pars is taken by value and moved on, so a caller that moves its vector in avoids a copy of the
// boxed arguments here, while one that passes a named vector keeps its own intact.
void ClientManager::Send(const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->Send(func, std::move(pars));
}

void ClientManager::Send(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->Send(cmd, func, std::move(pars));
}

void ClientManager::CallRpc(const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->CallRpc(func, std::move(pars));
}

void ClientManager::CallRpc(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->CallRpc(cmd, func, std::move(pars));
}

// Keep the pairing by name and by cmd: an overload without cmd calls the client's overload without
// it, so the choice of a command stays with the client.
void ClientManager::Request(const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->Request(func, std::move(pars));
}

void ClientManager::Request(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->Request(cmd, func, std::move(pars));
}

void ClientManager::SendRT(const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->SendRT(func, std::move(pars));
}

void ClientManager::SendRT(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (_client) _client->SendRT(cmd, func, std::move(pars));
}

void ClientManager::SendRT(const System::ByteArray& buffer) {
    if (_client) _client->SendRT(buffer);
}

void ClientManager::SendRT(uint8_t cmd, const System::ByteArray& buffer) {
    if (_client) _client->SendRT(cmd, buffer);
}

// Without a client the callback is destroyed uncalled, so a caller must not block until it runs.
// No delay is passed here, which leaves the wait to the client's own overload.
void ClientManager::SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                           std::vector<platform::Boxed> pars) {
    if (_client) _client->SendRT(func, funcCB, std::move(callback), std::move(pars));
}

void ClientManager::SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                           int32_t millisecondsDelay, std::vector<platform::Boxed> pars) {
    if (_client) _client->SendRT(func, funcCB, std::move(callback), millisecondsDelay, std::move(pars));
}

// With no client neither callback nor outTimeAct is run from here, so the timeout action can't
// serve as notice that the client is missing. Both are moved, since this method has no further use
// for them.
void ClientManager::SendRT(const std::string& func, const std::string& funcCB, Callback callback,
                           int32_t millisecondsDelay, std::function<void()> outTimeAct,
                           std::vector<platform::Boxed> pars) {
    if (_client)
        _client->SendRT(func, funcCB, std::move(callback), millisecondsDelay, std::move(outTimeAct),
                        std::move(pars));
}

void ClientManager::SendRT(uint8_t cmd, const std::string& func, const std::string& funcCB, Callback callback,
                           int32_t millisecondsDelay, std::function<void()> outTimeAct,
                           std::vector<platform::Boxed> pars) {
    if (_client)
        _client->SendRT(cmd, func, funcCB, std::move(callback), millisecondsDelay, std::move(outTimeAct),
                        std::move(pars));
}

}  // namespace Net::Component
