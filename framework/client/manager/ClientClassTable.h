#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/client/transports/TransportProtocol.h"

namespace Net::Client {

class ClientBase;

// The client classes that components create by name: a factory per printed class name
// ("Net.Client.TcpClient"), each taking the main-thread flag of ClientBase(bool). The table starts with
// TcpClient, QuillClient and UdpClient; a transport library adds its own class with Register. Used by the
// client manager and the client groups. Any thread.
class ClientClassTable {
public:
    using Factory = std::function<std::shared_ptr<ClientBase>(bool useMainThread)>;

    ClientClassTable() = delete;

    // Adds or replaces the factory of `className`; an empty factory removes the entry.
    static void Register(std::string className, Factory factory);
    // The factory of `className`, or an empty one.
    static Factory Find(std::string_view className);
    // "Net.Client.{0}Client" with the protocol member's name.
    static std::string ClassName(Component::TransportProtocol protocol);
    // A new client of the protocol's class. No class: logs the type lookup's "找不到类型:..." line and
    // raises "请导入:{0}协议!!!" ({0} the member's name); nothing is created.
    static std::shared_ptr<ClientBase> Create(Component::TransportProtocol protocol, bool useMainThread);
};

}  // namespace Net::Client
