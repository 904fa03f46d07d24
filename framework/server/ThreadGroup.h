#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Net::Server {

class ReadySet;
class ServerThread;

// One receive group: the receive thread that serves it and, through their Group, the clients (and on
// the TCP transports the scenes) whose received data that thread processes. Ids count from 1.
class ThreadGroup {
public:
    int32_t Id = 0;
    std::shared_ptr<ServerThread> Thread;
    // The readiness of the group's sockets, which its thread waits on between passes; made with the
    // group's thread and released when that thread ends.
    std::shared_ptr<ReadySet> Ready;

    ThreadGroup() = default;
    explicit ThreadGroup(int32_t id) : Id(id) {}

    // "线程组ID:{0} 线程ID:{1}" with the id and the managed id of its thread (0 without one).
    std::string ToString() const;
};

}  // namespace Net::Server
