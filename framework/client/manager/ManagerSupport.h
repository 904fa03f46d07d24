#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/client/manager/LogMode.h"

namespace Net::Client {
class ClientBase;
}

namespace Net::Component {

// What the scene components that own clients (ClientManager, NetworkManager's groups) share: the
// console log handlers of a log mode, the address a host resolves to, and the settings copied into a
// new client. Main thread.
class ManagerSupport {
public:
    ManagerSupport() = delete;

    // Binds (removes) the console handlers of `mode` to the framework log; `owner` identifies them, so
    // an owner removes only what it bound itself.
    static void BindLogs(LogMode mode, const void* owner);
    static void UnbindLogs(LogMode mode, const void* owner);

    // The IPv4 addresses of `host` as text (an address resolves to itself); SocketException when the
    // host does not resolve.
    static std::vector<std::string> ResolveIPv4(const std::string& host);
    // One of them at random (RandomHelper), or `host` itself when there is none.
    static std::string PickAddress(const std::string& host);

    // The connection settings a component copies into its new client.
    struct ClientSettings {
        std::string ip;
        int32_t port = 0;
        bool debugRpc = true;
        bool md5CRC = false;
        int32_t reconnectCount = 10;
        int32_t reconnectInterval = 2000;
        uint8_t heartLimit = 5;
        int32_t heartInterval = 1000;
    };
    static void Apply(Client::ClientBase& client, const ClientSettings& settings);
};

}  // namespace Net::Component
