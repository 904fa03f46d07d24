#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/client/core/ClientBase.h"
#include "framework/client/manager/SerializeAdapterType.h"
#include "framework/client/transports/TransportProtocol.h"
#include "platform/tasks/Task.h"

namespace Net::Component {

// One connection of a NetworkManager: its settings and the client made from them. Main thread.
class ClientGourp {
public:
    std::string name;
    TransportProtocol protocol = TransportProtocol::Tcp;
    std::string ip = "127.0.0.1";
    int32_t port = 9543;
    // Copied into the client's LogRpc.
    bool debugRpc = true;
    // Connect when the manager starts.
    bool startConnect = true;
    bool md5CRC = false;
    // The client receives by timer job instead of a receive thread (IsMultiThread off).
    bool singleThread = false;
    int32_t reconnectCount = 10;
    int32_t reconnectInterval = 2000;
    uint8_t heartLimit = 5;
    int32_t heartInterval = 1000;
    // The serialize adapter attached at each connect, with its settings.
    SerializeAdapterType type = SerializeAdapterType::Default;
    bool isEncrypt = false;
    int32_t password;

    ClientGourp();

    // The client, made on first use as the client manager makes its own (the class of `protocol`, the
    // main-thread flag on, the settings copied), and IsMultiThread = !singleThread. Raises
    // "请导入:{0}协议!!!" when there is no such class.
    const std::shared_ptr<Client::ClientBase>& Client();
    void SetClient(std::shared_ptr<Client::ClientBase> client) { _client = std::move(client); }
    // Whether the client has been made (or set).
    bool HasClient() const { return _client != nullptr; }

    // Resolves `ip` and aims the client at one of its addresses at random and `port`, attaches the
    // adapter of `type`, and starts the client's connect; after each successful connect one OtherCmd
    // packet holding the single byte 0 is queued. Unlike the client manager, the group registers
    // nothing with its client. A host that does not resolve raises SocketException.
    platform::Task<bool> Connect();
    platform::Task<bool> Connect(const std::string& ip, int32_t port);

private:
    std::shared_ptr<Client::ClientBase> _client;
};

}  // namespace Net::Component
