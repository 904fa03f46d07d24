#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/serialization/ByteArray.h"

namespace Net::Server {

// The server as its scenes send through it. Every form only queues; the sender thread delivers.
// Any thread.
template <class Player>
class IServerSendHandle {
public:
    virtual ~IServerSendHandle() = default;

    // Queues one message with command `cmd` over `buffer` (`kernel`: a call record; `serialize`: still
    // to be encoded) on the reliable or the unreliable queue of every client of the list.
    virtual void Multicast(std::span<const std::shared_ptr<Player>> clients, bool reliable, uint8_t cmd,
                           const System::ByteArray& buffer, bool kernel, bool serialize) = 0;
    // The same to one client's reliable queue.
    virtual void SendRT(const std::shared_ptr<Player>& client, uint8_t cmd, const System::ByteArray& buffer,
                        bool kernel, bool serialize) = 0;
};

}  // namespace Net::Server
